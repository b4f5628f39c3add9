/*
 * Tests the Ed25519 signature check against RFC 8032 vectors and the strict Base64 decoder used on
 * update lists. Each vector must verify, while a changed key, message or signature, or an S value
 * equal modulo the group order but not canonical, must fail. The Base64 tests fix which encodings
 * are accepted and which are refused, check that decoding undoes the library encoder for short
 * lengths, and check that a text of several megabytes decodes within the test run's time limit.
 */
#include "update/Ed25519.h"
#include "update/Base64.h"
#include "update/support/TestSigning.h"

#include <gtest/gtest.h>

using namespace orlensound::update;
using update_test::fromHex;

namespace
{
// Each field is hex text: a 32-byte public key, the message (empty in the first vector) and a
// 64-byte signature.
struct Rfc8032Vector
{
    const char *publicKey, *message, *signature;
};

// RFC 8032, section 7.1, tests 1 to 3 and the SHA(abc) test.
const Rfc8032Vector vectors[] = {
    { "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24"
      "655141438e7a100b" },
    { "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
      "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aee"
      "b00d291612bb0c00" },
    { "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
      "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28d"
      "c027beceea1ec40a" },
    { "ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf",
      "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e"
      "2a9ac94fa54ca49f",
      "dc2a4459e7369633a52b1bf277839a00201009a3efbf3ecb69bea2186c26b58909351fc9ac90b3ecfdfbc7c66431e0303dca179c138ac17a"
      "d9bef1177331a704" },
};

// ed25519Check reports success as 0, which the tests below expect for each valid vector; every
// other result counts as a refusal.
int check (const juce::MemoryBlock& signature, const juce::MemoryBlock& key, const juce::MemoryBlock& message)
{
    return ed25519Check (static_cast<const uint8_t*> (signature.getData()), static_cast<const uint8_t*> (key.getData()),
                         static_cast<const uint8_t*> (message.getData()), message.getSize());
}

// Adds the group order L to the signature's S half: the same value modulo L, but
// not the canonical encoding, which a verifier must refuse.
juce::MemoryBlock withNonCanonicalS (juce::MemoryBlock signature)
{
    const uint8_t order[32] = { 0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10 };
    // S is the signature's second 32 bytes, stored little-endian, so the addition runs from byte 0
    // upward, carrying into the next byte.
    auto* s = static_cast<uint8_t*> (signature.getData()) + 32;
    unsigned carry = 0;

    for (int i = 0; i < 32; ++i)
    {
        // For example a byte 0xff plus 0x01 gives 0x100, which stores 0x00 and carries 1 into the
        // next byte.
        const auto sum = (unsigned) s[i] + order[i] + carry;
        s[i] = (uint8_t) sum;
        carry = sum >> 8;
    }

    // The carry out of the top byte is dropped.
    return signature;
}
} // namespace

TEST (Ed25519Test, AcceptsRfc8032VectorsAndRefusesEveryAlteration)
{
    for (const auto& v : vectors)
    {
        const auto key = fromHex (v.publicKey);
        const auto message = fromHex (v.message);
        const auto signature = fromHex (v.signature);
        // Labels any failure with the vector's key, since one loop covers all four vectors.
        SCOPED_TRACE (v.publicKey);

        EXPECT_EQ (check (signature, key, message), 0);

        auto otherKey = key;
        // XOR with 0x01 flips only the lowest bit of the first byte, the smallest change that must
        // still fail.
        otherKey[0] = (char) (otherKey[0] ^ 0x01);
        EXPECT_NE (check (signature, otherKey, message), 0) << "wrong key";

        auto flippedMessage = message;
        // The first vector's message is empty, so there is no bit to flip; appending one zero byte
        // changes it instead.
        if (flippedMessage.isEmpty())
            flippedMessage.append ("\0", 1);
        else
            flippedMessage[0] = (char) (flippedMessage[0] ^ 0x01);
        EXPECT_NE (check (signature, key, flippedMessage), 0) << "flipped message bit";

        auto flippedSignature = signature;
        // Byte 63 is the last byte of the signature, inside its S half.
        flippedSignature[63] = (char) (flippedSignature[63] ^ 0x01);
        EXPECT_NE (check (flippedSignature, key, message), 0) << "flipped signature bit";

        // withNonCanonicalS works on its own copy, so signature itself stays unchanged.
        EXPECT_NE (check (withNonCanonicalS (signature), key, message), 0) << "non-canonical S";
    }
}

TEST (Base64Test, DecodesOnlyStrictStandardBase64)
{
    // decodeBase64 returns an optional: empty input gives an empty block, not a refusal.
    EXPECT_EQ (decodeBase64 ("")->getSize(), 0u);
    EXPECT_EQ (decodeBase64 ("TWFu")->toString(), "Man");
    EXPECT_EQ (decodeBase64 ("TWE=")->toString(), "Ma");
    EXPECT_EQ (decodeBase64 ("TQ==")->toString(), "M");
    // '+' and '/' are the standard alphabet's last two symbols; four symbols decode to 3 bytes.
    EXPECT_EQ (decodeBase64 ("+/+/")->getSize(), 3u);

    // The refused texts cover missing or excess padding, padding at the start or between symbols,
    // a newline or space, the URL-safe '-' and '_', and a non-ASCII character.
    for (const char* bad :
         { "TWF", "TWE", "TQ=", "T===", "TW=u", "TWFu\n", " TWFu", "TW-_", "TWFu====", "=TWF", "TW\xc3\xa9=" })
        EXPECT_FALSE (decodeBase64 (juce::CharPointer_UTF8 (bad)).has_value()) << bad;

    // Lengths 0 to 6 hit each remainder of the length modulo 3 at least twice, so every padding
    // form is decoded.
    for (size_t size = 0; size < 7; ++size)
    {
        juce::MemoryBlock data;
        for (size_t i = 0; i < size; ++i)
            data.append ("\xfb", 1);
        EXPECT_EQ (decodeBase64 (juce::Base64::toBase64 (data.getData(), data.getSize()))->toBase64Encoding(),
                   data.toBase64Encoding())
            << size;
    }
}

// The payload of an unsigned update list is decoded before its signature is checked: a long
// text must decode in one pass (the decoder used to count characters from the start for each
// one, which took hours for a few megabytes; ctest's time-out catches that).
TEST (Base64Test, LongTextsDecodeInOnePass)
{
    // 3 MiB of data encodes to 4,194,304 Base64 characters, 4 for every 3 bytes.
    juce::MemoryBlock data (3 * 1024 * 1024);
    // Because 31 is odd, i * 31 + 7 modulo 256 runs through all 256 byte values, so every value is
    // decoded.
    for (size_t i = 0; i < data.getSize(); ++i)
        data[i] = (char) (i * 31 + 7);

    const auto decoded = decodeBase64 (juce::Base64::toBase64 (data.getData(), data.getSize()));
    // ASSERT stops the test before an empty optional would be dereferenced.
    ASSERT_TRUE (decoded.has_value());
    EXPECT_EQ (*decoded, data);
}
