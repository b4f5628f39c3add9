# What only the Windows build needs (included after the plug-in's targets exist).

# JUCE's helper that writes the bundle's moduleinfo.json includes <Windows.h>; MinGW's headers
# are lower case, and the build machine's file system minds the case.
if(MINGW AND TARGET juce_vst3_helper)
    set(TSLV_WINDOWS_H_FORWARD "${CMAKE_BINARY_DIR}/windows/forward-headers")
    file(MAKE_DIRECTORY "${TSLV_WINDOWS_H_FORWARD}")
    file(WRITE "${TSLV_WINDOWS_H_FORWARD}/Windows.h" "#include <windows.h>\n")
    target_include_directories(juce_vst3_helper PRIVATE "${TSLV_WINDOWS_H_FORWARD}")
endif()

# Release at -O2 rather than JUCE's -O3, without debug information: it builds in less time (the
# Windows build runs in CI beside the Linux ones).
if(MINGW)
    foreach(lang C CXX)
        set(CMAKE_${lang}_FLAGS_RELEASE "-O2 -DNDEBUG")
    endforeach()
    get_target_property(juce_config_flags juce_recommended_config_flags INTERFACE_COMPILE_OPTIONS)
    list(TRANSFORM juce_config_flags REPLACE "-O3" "-O2")
    set_target_properties(juce_recommended_config_flags PROPERTIES INTERFACE_COMPILE_OPTIONS "${juce_config_flags}")
endif()

# Our sources compile in batches, one file of several sources each: most of them include JUCE's
# GUI and plug-in headers, and reading those is most of each file's compile time under MinGW.
# Everything else the shared-code target compiles (JUCE's modules, which are batches already,
# and the generated measurements) stays on its own, as do the few sources whose file-local names
# another source uses too.
if(MINGW)
    set_target_properties(TessalineVocals PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
    file(GLOB_RECURSE sources_on_their_own "${juce_SOURCE_DIR}/modules/*.cpp" "${juce_SOURCE_DIR}/modules/*.mm")
    get_target_property(shared_code_sources TessalineVocals SOURCES)
    list(APPEND sources_on_their_own
        "${PROJECT_SOURCE_DIR}/Source/PluginProcessor.cpp"
        "${PROJECT_SOURCE_DIR}/Source/engine/RbVoice.cpp"
        "${PROJECT_SOURCE_DIR}/Source/engine/StepDelays.cpp"
        "${PROJECT_SOURCE_DIR}/Source/engine/ToneAttacks.cpp")
    foreach(source IN LISTS shared_code_sources)
        if(NOT source MATCHES "^${PROJECT_SOURCE_DIR}/Source/")
            list(APPEND sources_on_their_own "${source}")
        endif()
    endforeach()
    set_source_files_properties(${sources_on_their_own} TARGET_DIRECTORY TessalineVocals
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
