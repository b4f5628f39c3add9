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

# The sources that include JUCE's GUI or plug-in headers spend most of their build time parsing
# them; they share one precompiled header of them (EditorMenus.cpp: 11 s of CPU instead of 17,
# on a busy machine). The other sources, and JUCE's own module files (they set options before
# their headers), do without: loading the header would cost them more (Scales.cpp: 10 s
# instead of 1).
if(MINGW)
    target_precompile_headers(TessalineVocals PRIVATE
        <juce_audio_processors/juce_audio_processors.h>
        <juce_dsp/juce_dsp.h>
        <juce_cryptography/juce_cryptography.h>)
    get_target_property(tslv_all_sources TessalineVocals SOURCES)
    foreach(source IN LISTS tslv_all_sources)
        set(with_header FALSE)
        if(source MATCHES "/Source/.*\\.cpp$")
            file(STRINGS "${source}" gui_includes REGEX "#include [<\"](editor/|juce_gui_basics/|juce_graphics/|juce_audio_processors/)")
            if(gui_includes)
                set(with_header TRUE)
            endif()
        endif()
        if(NOT with_header)
            set_source_files_properties("${source}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
    file(GLOB juce_module_sources "${JUCE_MODULES_DIR}/*/*.cpp")
    set_source_files_properties(${juce_module_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endif()
