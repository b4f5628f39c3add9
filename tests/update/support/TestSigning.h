#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

namespace update_test
{
// A throwaway Ed25519 key pair made for one test.
class TestKeyPair
{
public:
    TestKeyPair();
    ~TestKeyPair();

    const std::array<unsigned char, 32>& publicKey() const { return publicHalf; }

    juce::MemoryBlock sign (const juce::MemoryBlock& message) const;

    // The envelope of a payload signed as published (format line, line feed, payload).
    juce::String envelopeFor (const juce::String& payloadText) const;

private:
    struct Key;
    std::unique_ptr<Key> key;
    std::array<unsigned char, 32> publicHalf {};
};

juce::MemoryBlock bytesOf (const juce::String& text);
juce::MemoryBlock fromHex (const juce::String& hex);
juce::String sha256Hex (const juce::MemoryBlock& data);
} // namespace update_test
