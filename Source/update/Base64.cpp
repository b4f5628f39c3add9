/*
 * Decodes strict Base64 into bytes and returns nothing for any text it refuses: valueOf maps one
 * character to its 6-bit value, and decodeBase64 packs each four values into three bytes.
 */
#include "update/Base64.h"

namespace orlensound::update
{
namespace
{
    int valueOf (juce::juce_wchar character)
    {
        if (character >= 'A' && character <= 'Z')
            return (int) (character - 'A');
        if (character >= 'a' && character <= 'z')
            return (int) (character - 'a') + 26;
        if (character >= '0' && character <= '9')
            return (int) (character - '0') + 52;
        if (character == '+')
            return 62;
        if (character == '/')
            return 63;
        return -1;
    }
} // namespace

std::optional<juce::MemoryBlock> decodeBase64 (const juce::String& text)
{
    // Walked as bytes, each once: String::operator[] counts characters from the start, which
    // made decoding a long text take hours. Base64 is ASCII; any other byte is refused.
    const auto* bytes = text.toRawUTF8();
    const auto length = text.getNumBytesAsUTF8();

    // Only whole four-character groups are accepted, so an empty text passes and decodes to an
    // empty block.
    if (length % 4 != 0)
        return std::nullopt;

    size_t padding = 0;

    // At most two trailing '=' count as padding; any other '=' reaches valueOf and is refused.
    if (length > 0 && bytes[length - 1] == '=')
        padding = (length > 1 && bytes[length - 2] == '=') ? 2 : 1;

    juce::MemoryBlock decoded;
    decoded.ensureSize (length / 4 * 3, false);
    size_t written = 0;
    uint32_t group = 0;
    auto inGroup = 0;

    for (size_t i = 0; i < length - padding; ++i)
    {
        const auto value = valueOf ((juce::juce_wchar) (unsigned char) bytes[i]);

        if (value < 0)
            return std::nullopt;

        group = (group << 6) | (uint32_t) value;

        if (++inGroup == 4)
        {
            decoded[written++] = (char) (group >> 16);
            decoded[written++] = (char) (group >> 8);
            decoded[written++] = (char) group;
            group = 0;
            inGroup = 0;
        }
    }

    // After padding, 2 or 3 values remain (two or one '='), never 1. Example: "TWE=" gives 19, 22,
    // 4, so group is 79236; group >> 10 is 77, and the low byte of group >> 2 is 97.
    if (inGroup == 2)
    {
        decoded[written++] = (char) (group >> 4);
    }
    else if (inGroup == 3)
    {
        decoded[written++] = (char) (group >> 10);
        decoded[written++] = (char) (group >> 2);
    }

    decoded.setSize (written);
    return decoded;
}
} // namespace orlensound::update
