# Sanitizer and fuzzing builds check our code and the JUCE modules it hands data to (core,
# events, data structures, audio basics and processors: parsers, value trees, parameters,
# locks). The modules that draw, the DSP module and the audio formats are compiled plain and
# without debug information: under the sanitizers they took most of each build's time (the
# GUI module alone about seven minutes of one core) and checked nothing of ours.

if(TSLV_SANITIZE OR TSLV_TSAN OR TSLV_FUZZ)
    set(TSLV_UNCHECKED_JUCE_MODULES juce_gui_basics juce_gui_extra juce_graphics juce_dsp juce_audio_formats)
    foreach(module IN LISTS TSLV_UNCHECKED_JUCE_MODULES)
        file(GLOB module_sources "${JUCE_MODULES_DIR}/${module}/*.cpp")
        set_source_files_properties(${module_sources} PROPERTIES COMPILE_OPTIONS "-fno-sanitize=all;-g0")
    endforeach()
endif()

# Line tables are all a sanitizer's report needs, and -O1 is what the sanitizers are made for;
# full debug information and -O2 only slow the build.
if(TSLV_SANITIZE OR TSLV_TSAN OR TSLV_FUZZ)
    foreach(lang C CXX)
        string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" flags "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
        string(REGEX REPLACE "(^| )-O2( |$)" "\\1-O1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${flags}")
    endforeach()
endif()

# Rubber Band is compiled plain, as a prebuilt library would be: the measuring program that runs
# while building links it without sanitizers.
if((TSLV_SANITIZE OR TSLV_TSAN OR TSLV_FUZZ) AND TARGET tslv_rubberband_single)
    target_compile_options(tslv_rubberband_single PRIVATE -fno-sanitize=all -g0)
endif()
