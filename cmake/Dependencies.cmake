# Libraries the plug-in links besides JUCE. Everything that is not part of a
# normal desktop system is linked statically, so the bundle stands on its own.
find_package(PkgConfig REQUIRED)

# OpenSSL's libcrypto checks the update list's Ed25519 signature and hashes
# downloads. libcurl (the network layer on Linux) already loads it, so linking it
# adds no new run-time dependency. The plug-in target is made after this file, so
# the link is added once the root folder has been read.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL target_link_libraries TessalineVocals PUBLIC OpenSSL::Crypto)

# Rubber Band (pitch and formant shifting). Debian's static archive carries its own FFT and
# resampler, so it needs nothing but the C++ runtime. Its symbols are kept out of the plug-in's
# exports: a host that loads a Rubber Band of its own must not bind to ours, nor we to its.
find_path(TSLV_RUBBERBAND_INCLUDE_DIR rubberband/RubberBandStretcher.h REQUIRED)
find_library(TSLV_RUBBERBAND_STATIC_LIBRARY NAMES librubberband.a REQUIRED)
find_package(Threads REQUIRED)

add_library(tslv_rubberband INTERFACE)
target_include_directories(tslv_rubberband SYSTEM INTERFACE "${TSLV_RUBBERBAND_INCLUDE_DIR}")
target_link_libraries(tslv_rubberband INTERFACE "${TSLV_RUBBERBAND_STATIC_LIBRARY}" Threads::Threads)
target_link_options(tslv_rubberband INTERFACE "LINKER:--exclude-libs,librubberband.a")

# Rubber Band 4 and later bring a live shifter of their own; the voice then uses it instead of
# our layer over the stretcher.
if(EXISTS "${TSLV_RUBBERBAND_INCLUDE_DIR}/rubberband/RubberBandLiveShifter.h")
    target_compile_definitions(tslv_rubberband INTERFACE TSLV_HAVE_RUBBERBAND_LIVE_SHIFTER=1)
    message(STATUS "Rubber Band: using the library's live shifter")
else()
    message(STATUS "Rubber Band: using our live-shifter layer over the stretcher")
endif()
