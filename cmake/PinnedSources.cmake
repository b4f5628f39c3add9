# Libraries that are not taken from the system are built from their upstream sources, pinned
# to one commit. With TSLV_DEPS_DIR set to a folder holding the release archives (as on build
# machines without network access; scripts/find-deps-dir.sh finds one), each library comes from
# its archive there, checked against the SHA-256 below; otherwise it is cloned from upstream and
# checked out at the pinned commit. Either way the sources land in the build folder, never in
# the repository.

include(FetchContent)

set(TSLV_DEPS_DIR "" CACHE PATH "Folder holding the pinned source archives of the libraries (empty: fetch them from upstream)")

# tslv_pinned_source(<name> ARCHIVE <file> SHA256 <hash> GIT <repository> COMMIT <commit>
#                    [SUBMODULES <paths>...])
# Declares where the library comes from and unpacks it; sets <name>_SOURCE_DIR in the caller.
function(tslv_pinned_source name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "ARCHIVE;SHA256;GIT;COMMIT" "SUBMODULES")
    foreach(required IN ITEMS ARCHIVE SHA256 GIT COMMIT)
        if(NOT arg_${required})
            message(FATAL_ERROR "tslv_pinned_source(${name}): ${required} is missing")
        endif()
    endforeach()

    if(TSLV_DEPS_DIR AND EXISTS "${TSLV_DEPS_DIR}/${arg_ARCHIVE}")
        FetchContent_Declare(${name}
            URL "${TSLV_DEPS_DIR}/${arg_ARCHIVE}"
            URL_HASH SHA256=${arg_SHA256}
            DOWNLOAD_EXTRACT_TIMESTAMP TRUE)
        set(origin "${TSLV_DEPS_DIR}/${arg_ARCHIVE}")
    else()
        if(TSLV_DEPS_DIR)
            message(WARNING "${arg_ARCHIVE} is not in ${TSLV_DEPS_DIR}: fetching ${name} from ${arg_GIT}")
        endif()
        # An empty list means no submodules at all.
        FetchContent_Declare(${name}
            GIT_REPOSITORY "${arg_GIT}"
            GIT_TAG "${arg_COMMIT}"
            GIT_SUBMODULES "${arg_SUBMODULES}"
            GIT_PROGRESS FALSE)
        set(origin "${arg_GIT} at ${arg_COMMIT}")
    endif()

    FetchContent_GetProperties(${name})
    if(NOT ${name}_POPULATED)
        message(STATUS "${name}: ${origin}")
        FetchContent_Populate(${name})
    endif()
    set(${name}_SOURCE_DIR "${${name}_SOURCE_DIR}" PARENT_SCOPE)
    set(${name}_BINARY_DIR "${${name}_BINARY_DIR}" PARENT_SCOPE)
endfunction()

# The pins. The archive names and hashes are those of the release archives; the commits are
# the upstream commits those archives were made from.
function(tslv_pin_juce)
    tslv_pinned_source(juce
        ARCHIVE JUCE-7.0.12.tar.gz
        SHA256 305a98cbe5c99b5463c1a0d9572b7103b10ff4f985377c1f9da6cf22df0d334d
        GIT https://github.com/juce-framework/JUCE.git
        COMMIT 4f43011b96eb0636104cb3e433894cda98243626)
    set(juce_SOURCE_DIR "${juce_SOURCE_DIR}" PARENT_SCOPE)
    set(juce_BINARY_DIR "${juce_BINARY_DIR}" PARENT_SCOPE)
endfunction()

function(tslv_pin_rubberband)
    tslv_pinned_source(rubberband
        ARCHIVE rubberband-4.0.0.tar.gz
        SHA256 62e4e879401b0b15dd5b27afa11f87d5eca95a4014a74cd16de455b19e9b974c
        GIT https://github.com/breakfastquay/rubberband.git
        COMMIT ce06adba878d25b52115a71f13182f3be96a979c)
    set(rubberband_SOURCE_DIR "${rubberband_SOURCE_DIR}" PARENT_SCOPE)
endfunction()

function(tslv_pin_q)
    tslv_pinned_source(q
        ARCHIVE q-6e25290.tar.gz
        SHA256 9878046ee5c44c676c7d6cd4880359dbd84f8427d00e21f0111819a8cfe1e2e1
        GIT https://github.com/cycfi/q.git
        COMMIT 6e252909)
    tslv_pinned_source(infra
        ARCHIVE infra-2024_MAY.tar.gz
        SHA256 6028f98f05a2bbb98d95573c3ba9e4e308a82773e24d17d3ac717c77cb507fbd
        GIT https://github.com/cycfi/infra.git
        COMMIT 965ecdb953c8c1187b327cff12655f9a92352acc)
    set(q_SOURCE_DIR "${q_SOURCE_DIR}" PARENT_SCOPE)
    set(infra_SOURCE_DIR "${infra_SOURCE_DIR}" PARENT_SCOPE)
endfunction()

function(tslv_pin_monocypher)
    tslv_pinned_source(monocypher
        ARCHIVE monocypher-4.0.2.tar.gz
        SHA256 9881aae6ad570eaac42b49ba88f35908f2ac8147dee66e8ece5c3d5474b87d54
        GIT https://github.com/LoupVaillant/Monocypher.git
        COMMIT 0d85f98c9d9b0227e42cf795cb527dff372b40a4)
    set(monocypher_SOURCE_DIR "${monocypher_SOURCE_DIR}" PARENT_SCOPE)
endfunction()

# Only for checking the Windows build: Steinberg's validator and hosting helpers.
function(tslv_pin_vst3sdk)
    tslv_pinned_source(vst3sdk
        ARCHIVE vst3sdk-3.7.14.tar.gz
        SHA256 d783eb0807722090bdd7355a38497fc89b176ee1f572378829ae2364c95e8f5b
        GIT https://github.com/steinbergmedia/vst3sdk.git
        COMMIT v3.7.14_build_55
        SUBMODULES base cmake pluginterfaces public.sdk)
    set(vst3sdk_SOURCE_DIR "${vst3sdk_SOURCE_DIR}" PARENT_SCOPE)
endfunction()

# Only for testing: the plug-in validator and the JUCE release it is built on (its tree expects
# that JUCE at modules/juce; tests/pluginval adds the two side by side instead).
function(tslv_pin_pluginval)
    tslv_pinned_source(pluginval
        ARCHIVE pluginval-6b028fd.tar.gz
        SHA256 ee6f7a1d97d63833f837ca873c21b1ef1eb5f273e593b9b8756a1037728bd5e6
        GIT https://github.com/Tracktion/pluginval.git
        COMMIT 6b028fd2e777)
    tslv_pinned_source(juce8
        ARCHIVE JUCE-8.0.3.tar.gz
        SHA256 d01229939f085b6fb5485790008fa1b037bf3bb50d015cc841a214bf2eaafe18
        GIT https://github.com/juce-framework/JUCE.git
        COMMIT 5179f4e720d8)
    set(pluginval_SOURCE_DIR "${pluginval_SOURCE_DIR}" PARENT_SCOPE)
    set(juce8_SOURCE_DIR "${juce8_SOURCE_DIR}" PARENT_SCOPE)
endfunction()
