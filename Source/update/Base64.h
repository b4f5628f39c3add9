#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orlensound::update
{
// Strict standard Base64: the alphabet A-Z a-z 0-9 + /, "=" padding to a multiple
// of four characters, nothing else (no white space, no URL-safe letters).
std::optional<juce::MemoryBlock> decodeBase64 (const juce::String& text);

juce::String encodeBase64 (const void* data, size_t size);
} // namespace orlensound::update
