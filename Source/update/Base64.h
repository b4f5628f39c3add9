#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orlensound::update
{
// Strict standard Base64: the alphabet A-Z a-z 0-9 + /, "=" padding to a multiple
// of four characters, nothing else (no white space, no URL-safe letters). The
// library's own decoder is more lenient (it accepts "=" inside the text), so the
// update list is decoded here; encoding uses juce::Base64::toBase64.
std::optional<juce::MemoryBlock> decodeBase64 (const juce::String& text);
} // namespace orlensound::update
