# The editor's pictures, typefaces and wordmark, and the notices text, compiled
# into the shared code with JUCE's resource generator: BinaryData holds the 25
# editor resources in this order, OrlenNoticesData the notices text.

set(TSLV_EDITOR_RESOURCES
    glow-alpha@1x.png
    glow-alpha@2x.png
    glow@1x.jpg
    glow@2x.jpg
    scene@1x.jpg
    scene@2x.jpg
    sparkle-left-a-alpha@1x.png
    sparkle-left-a-alpha@2x.png
    sparkle-left-a@1x.jpg
    sparkle-left-a@2x.jpg
    sparkle-left-b-alpha@1x.png
    sparkle-left-b-alpha@2x.png
    sparkle-left-b@1x.jpg
    sparkle-left-b@2x.jpg
    sparkle-right-a-alpha@1x.png
    sparkle-right-a-alpha@2x.png
    sparkle-right-a@1x.jpg
    sparkle-right-a@2x.jpg
    sparkle-right-b-alpha@1x.png
    sparkle-right-b-alpha@2x.png
    sparkle-right-b@1x.jpg
    sparkle-right-b@2x.jpg
    DMSans-Regular.ttf
    DMSans-Bold.ttf
    orlen-sound-wordmark-white.png)
list(TRANSFORM TSLV_EDITOR_RESOURCES PREPEND "${PROJECT_SOURCE_DIR}/Resources/")

set(TSLV_NOTICES_RESOURCES "${PROJECT_SOURCE_DIR}/Resources/THIRD-PARTY-NOTICES.txt")
if(WIN32)
    # Windows readers expect CR LF line ends: the Windows build carries a copy with them.
    set(TSLV_NOTICES_CRLF "${CMAKE_CURRENT_BINARY_DIR}/windows/THIRD-PARTY-NOTICES.txt")
    add_custom_command(
        OUTPUT "${TSLV_NOTICES_CRLF}"
        COMMAND "${CMAKE_COMMAND}" -D "from=${TSLV_NOTICES_RESOURCES}" -D "to=${TSLV_NOTICES_CRLF}"
                -P "${PROJECT_SOURCE_DIR}/cmake/WithCrLf.cmake"
        DEPENDS "${TSLV_NOTICES_RESOURCES}" "${PROJECT_SOURCE_DIR}/cmake/WithCrLf.cmake"
        VERBATIM)
    set(TSLV_NOTICES_RESOURCES "${TSLV_NOTICES_CRLF}")
endif()

juce_add_binary_data(TessalineVocalsBinaryData
    NAMESPACE BinaryData
    HEADER_NAME BinaryData.h
    SOURCES ${TSLV_EDITOR_RESOURCES})

juce_add_binary_data(TessalineVocalsNoticesData
    NAMESPACE OrlenNoticesData
    HEADER_NAME OrlenNoticesData.h
    SOURCES ${TSLV_NOTICES_RESOURCES})

# JUCE's generator rule depends only on its list of file names; make it run
# again when a resource's content changes too (BinaryData1.cpp is the rule's
# first output).
function(tslv_regenerate_on_change resource_target)
    add_custom_command(
        OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${resource_target}/JuceLibraryCode/BinaryData1.cpp"
        APPEND
        DEPENDS ${ARGN})
    set_target_properties(${resource_target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
tslv_regenerate_on_change(TessalineVocalsBinaryData ${TSLV_EDITOR_RESOURCES})
tslv_regenerate_on_change(TessalineVocalsNoticesData ${TSLV_NOTICES_RESOURCES})

target_link_libraries(TessalineVocals PUBLIC TessalineVocalsBinaryData TessalineVocalsNoticesData)
