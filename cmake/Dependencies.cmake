# The libraries the plug-in is built on. JUCE, Rubber Band, Q and Monocypher come from their
# pinned upstream sources (cmake/PinnedSources.cmake) and are compiled into the plug-in, so the
# bundle stands on its own.
include("${CMAKE_CURRENT_LIST_DIR}/PinnedSources.cmake")
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# JUCE: the framework, its plug-in wrappers and its helper tool (juceaide, built for the build
# machine while configuring).
tslv_pin_juce()
add_subdirectory("${juce_SOURCE_DIR}" "${juce_BINARY_DIR}" EXCLUDE_FROM_ALL)

# Monocypher checks the update list's Ed25519 signature.
tslv_pin_monocypher()
add_library(tslv_monocypher STATIC
    "${monocypher_SOURCE_DIR}/src/monocypher.c"
    "${monocypher_SOURCE_DIR}/src/optional/monocypher-ed25519.c")
target_include_directories(tslv_monocypher SYSTEM PUBLIC
    "${monocypher_SOURCE_DIR}/src"
    "${monocypher_SOURCE_DIR}/src/optional")
set_target_properties(tslv_monocypher PROPERTIES C_VISIBILITY_PRESET hidden)

# Rubber Band 4 (pitch and formant shifting with its live shifter), from its single-file build
# with its own FFT and resampler. Its symbols are kept out of the plug-in's exports: a host that
# loads a Rubber Band of its own must not bind to ours, nor we to its.
tslv_pin_rubberband()
include("${CMAKE_CURRENT_LIST_DIR}/RubberBandFormantCutoff.cmake")
tslv_patch_rubberband_formant_cutoff("${rubberband_SOURCE_DIR}")
add_library(tslv_rubberband_single STATIC "${rubberband_SOURCE_DIR}/single/RubberBandSingle.cpp")
target_include_directories(tslv_rubberband_single SYSTEM PUBLIC "${rubberband_SOURCE_DIR}")
set_target_properties(tslv_rubberband_single PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    OUTPUT_NAME tslv_rubberband_single)
if(APPLE)
    target_link_libraries(tslv_rubberband_single PUBLIC "-framework Accelerate")
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang leaves its check of whether an atomic is lock-free to libatomic, which GCC builds in.
    target_link_libraries(tslv_rubberband_single PUBLIC atomic)
endif()
add_library(tslv_rubberband INTERFACE)
target_link_libraries(tslv_rubberband INTERFACE tslv_rubberband_single Threads::Threads)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(tslv_rubberband INTERFACE "LINKER:--exclude-libs,libtslv_rubberband_single.a")
endif()

# Q and its support library (pitch detection and signal conditioning), header-only.
tslv_pin_q()
add_library(tslv_q INTERFACE)
target_include_directories(tslv_q SYSTEM INTERFACE
    "${q_SOURCE_DIR}/q_lib/include"
    "${infra_SOURCE_DIR}/include")
