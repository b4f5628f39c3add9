# Libraries the plug-in links besides JUCE. Everything that is not part of a
# normal desktop system is linked statically, so the bundle stands on its own.
find_package(PkgConfig REQUIRED)

# OpenSSL's libcrypto checks the update list's Ed25519 signature and hashes
# downloads. libcurl (the network layer on Linux) already loads it, so linking it
# adds no new run-time dependency. The plug-in target is made after this file, so
# the link is added once the root folder has been read.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL target_link_libraries TessalineVocals PUBLIC OpenSSL::Crypto)
