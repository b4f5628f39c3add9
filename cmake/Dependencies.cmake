# Libraries the plug-in links besides JUCE. Everything that is not part of a
# normal desktop system is linked statically, so the bundle stands on its own.
find_package(PkgConfig REQUIRED)
