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
