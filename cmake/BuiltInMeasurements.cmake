# The delays the engine's caches start with (voice delay, ratio leads, tracker latency at the
# built-in voice rates), measured at build time by running the plug-in's own
# measurement code. The measuring program is built from those sources directly: it cannot link
# TessalineVocals, which contains its output. Any change to them measures again. The step delays
# take too long to measure in every build: their table is kept in the repository
# (Source/engine/StepDelayTable.cpp, written by MeasureStepDelays below), and the ratio leads
# read them from it.
set(TSLV_MEASUREMENT_SOURCES
    "${PROJECT_SOURCE_DIR}/tools/measurement_tables/NoBuiltInMeasurements.cpp"
    "${PROJECT_SOURCE_DIR}/Source/engine/StepDelayTable.cpp"
    "${PROJECT_SOURCE_DIR}/Source/engine/RbVoice.cpp"
    "${PROJECT_SOURCE_DIR}/Source/engine/StepDelays.cpp"
    "${PROJECT_SOURCE_DIR}/Source/engine/ToneAttacks.cpp"
    "${PROJECT_SOURCE_DIR}/Source/engine/BandLimit.cpp")
add_executable(MeasureBuiltInDelays
    "${PROJECT_SOURCE_DIR}/tools/measurement_tables/MeasureBuiltInDelays.cpp"
    ${TSLV_MEASUREMENT_SOURCES}
    "${PROJECT_SOURCE_DIR}/Source/engine/RatioLeads.cpp"
    "${PROJECT_SOURCE_DIR}/Source/engine/PitchTracker.cpp")
target_include_directories(MeasureBuiltInDelays PRIVATE "${PROJECT_SOURCE_DIR}/Source")
target_link_libraries(MeasureBuiltInDelays PRIVATE
    tslv_rubberband
    tslv_q
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)

set(TSLV_BUILT_IN_MEASUREMENTS "${CMAKE_CURRENT_BINARY_DIR}/generated/BuiltInMeasurements.cpp")
add_custom_command(
    OUTPUT "${TSLV_BUILT_IN_MEASUREMENTS}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
    COMMAND MeasureBuiltInDelays "${TSLV_BUILT_IN_MEASUREMENTS}"
    DEPENDS MeasureBuiltInDelays
    COMMENT "Measuring the voice and tracker delays at the built-in rates"
    VERBATIM)
target_sources(TessalineVocals PRIVATE "${TSLV_BUILT_IN_MEASUREMENTS}")

if(TSLV_SANITIZE OR TSLV_TSAN OR TSLV_FUZZ)
    # Instrumentation changes how long measuring takes, not what it measures: the sanitizer
    # stages build the measuring program plain.
    target_compile_options(MeasureBuiltInDelays PRIVATE -fno-sanitize=all)
    target_link_options(MeasureBuiltInDelays PRIVATE -fno-sanitize=all)
endif()

# Writes the step delays' table: MeasureStepDelays Source/engine/StepDelayTable.cpp (a few CPU
# minutes; run it when BuiltInMeasurements.StepDelayTableIsCurrent says so).
if(TSLV_BUILD_TOOLS)
    add_executable(MeasureStepDelays
        "${PROJECT_SOURCE_DIR}/tools/measurement_tables/MeasureStepDelays.cpp"
        ${TSLV_MEASUREMENT_SOURCES})
    target_include_directories(MeasureStepDelays PRIVATE "${PROJECT_SOURCE_DIR}/Source")
    target_link_libraries(MeasureStepDelays PRIVATE
        tslv_rubberband
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
endif()
