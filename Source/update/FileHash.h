#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace orlensound::update
{
// The SHA-256 of a file as 64 lower-case hexadecimal digits. The file is read in
// chunks and shouldStop is asked before each one, so closing the editor never
// waits for a large file to be hashed. Empty text when the file cannot be read
// or the hashing was stopped.
juce::String sha256Of (const juce::File& file, const std::function<bool()>& shouldStop = {});
} // namespace orlensound::update
