# The plug-in and its shared-code library. The shared-code target
# (TessalineVocals) holds every source of ours plus the JUCE modules; the VST3
# (and on macOS the AU) wrapper, the tests and the tools all link it.

if(APPLE)
    set(TSLV_FORMATS AU VST3)
else()
    set(TSLV_FORMATS VST3)
endif()

juce_add_plugin(TessalineVocals
    PRODUCT_NAME "Corvanth Tessaline Vocal Effect Free Demo"
    COMPANY_NAME "Orlen Sound"
    COMPANY_WEBSITE "https://orlensound.com"
    BUNDLE_ID "com.orlensound.tessalinevocals"
    PLUGIN_MANUFACTURER_CODE Orsn
    PLUGIN_CODE Tvlf
    VERSION 1.0.0
    FORMATS ${TSLV_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx "Pitch Shift"
    AU_MAIN_TYPE kAudioUnitType_Effect
    NEEDS_CURL TRUE
    NEEDS_WEB_BROWSER FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB_RECURSE TSLV_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/Source/*.cpp"
    "${PROJECT_SOURCE_DIR}/Source/*.h")
target_sources(TessalineVocals PRIVATE ${TSLV_SOURCES})
target_include_directories(TessalineVocals PUBLIC "${PROJECT_SOURCE_DIR}/Source")

target_compile_definitions(TessalineVocals
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Only the modules our code uses (the listening tool writes audio files): every build
# configuration compiles them all.
target_link_libraries(TessalineVocals
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_cryptography
        juce::juce_dsp
        tslv_monocypher
    PUBLIC
        tslv_rubberband
        tslv_q
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

foreach(extra_cmake IN ITEMS Resources BuiltInMeasurements)
    if(EXISTS "${PROJECT_SOURCE_DIR}/cmake/${extra_cmake}.cmake")
        include("${PROJECT_SOURCE_DIR}/cmake/${extra_cmake}.cmake")
    endif()
endforeach()

# Gives an executable (tests, tools) the plug-in's headers, definitions and code.
function(tslv_use_shared_code target)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:TessalineVocals,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:TessalineVocals,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE TessalineVocals)
endfunction()

# JUCE's VST3 hosting for the targets that load the built plug-in (host tests, host tools),
# compiled once per configuration and shared by all of them, instead of once per target.
# Only built when one of them is.
add_library(tslv_vst3_hosting STATIC EXCLUDE_FROM_ALL)
target_link_libraries(tslv_vst3_hosting
    PRIVATE juce::juce_audio_processors
    PUBLIC juce::juce_recommended_config_flags)
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    # The system image libraries JUCE's own targets get from juce_add_console_app.
    target_link_libraries(tslv_vst3_hosting PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
target_compile_definitions(tslv_vst3_hosting PUBLIC
    JUCE_PLUGINHOST_VST3=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_STANDALONE_APPLICATION=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0)
# Users compile against the same module headers and settings as the library was built with.
target_compile_definitions(tslv_vst3_hosting INTERFACE $<TARGET_PROPERTY:tslv_vst3_hosting,COMPILE_DEFINITIONS>)
target_include_directories(tslv_vst3_hosting INTERFACE $<TARGET_PROPERTY:tslv_vst3_hosting,INCLUDE_DIRECTORIES>)

# Gives an executable (host tests, host tools) JUCE's VST3 hosting and the path of the
# built bundle, so it loads the plug-in in-process exactly as a DAW would. It links
# none of our code.
function(tslv_host_built_plugin target)
    target_link_libraries(${target} PRIVATE tslv_vst3_hosting)
    target_compile_definitions(${target} PRIVATE "TSLV_VST3_BINARY=\"$<TARGET_FILE:TessalineVocals_VST3>\"")
    add_dependencies(${target} TessalineVocals_VST3)
endfunction()
