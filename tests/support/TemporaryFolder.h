#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace test_support
{
/** A new, empty folder under the temporary directory that no other process can be handed.
    mkdtemp claims the name atomically: test processes run side by side, and a name that is
    merely unused when asked for can go to two of them, one deleting it under the other. */
inline juce::File makeTemporaryFolder (const char* prefix)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (juce::String (prefix) + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (::mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("could not make a temporary folder for " + std::string (prefix));
    return juce::File (pattern);
}
} // namespace test_support
