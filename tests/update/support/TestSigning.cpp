/*
 * Creates an Ed25519 key pair with OpenSSL for each instance, signs messages with it and wraps
 * signed payloads in the update envelope, with small helpers for UTF-8 bytes, hex and SHA-256. The
 * private key lives only in the hidden Key struct and is freed with it; the 32-byte public half is
 * copied out once, at construction.
 */
#include "update/support/TestSigning.h"

#include "update/UpdateList.h"

#include <openssl/evp.h>

namespace update_test
{
struct TestKeyPair::Key
{
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free (pkey); }
};

TestKeyPair::TestKeyPair() : key (std::make_unique<Key>())
{
    auto* context = EVP_PKEY_CTX_new_id (EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init (context);
    EVP_PKEY_keygen (context, &key->pkey);
    EVP_PKEY_CTX_free (context);

    // size goes in as the buffer's capacity, 32, and the call writes back how many bytes it
    // filled.
    size_t size = publicHalf.size();
    EVP_PKEY_get_raw_public_key (key->pkey, publicHalf.data(), &size);
}

TestKeyPair::~TestKeyPair() = default;

juce::MemoryBlock TestKeyPair::sign (const juce::MemoryBlock& message) const
{
    // Ed25519 signatures are 64 bytes, and Ed25519 signs in one shot with no separate digest,
    // hence the null digest type passed to the init.
    juce::MemoryBlock signature (64);
    size_t size = 64;
    auto* context = EVP_MD_CTX_new();
    EVP_DigestSignInit (context, nullptr, nullptr, nullptr, key->pkey);
    EVP_DigestSign (context, static_cast<unsigned char*> (signature.getData()), &size,
                    static_cast<const unsigned char*> (message.getData()), message.getSize());
    EVP_MD_CTX_free (context);
    return signature;
}

juce::String TestKeyPair::envelopeFor (const juce::String& payloadText) const
{
    const auto payload = bytesOf (payloadText);
    // The signature covers the bytes signedMessage builds from the payload, not the payload alone.
    return orlensound::update::core_detail::writeEnvelope (
        payload, sign (orlensound::update::core_detail::signedMessage (payload)));
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock fromHex (const juce::String& hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    return block;
}

juce::String sha256Hex (const juce::MemoryBlock& data)
{
    unsigned char digest[32];
    unsigned int size = 0;
    EVP_Digest (data.getData(), data.getSize(), digest, &size, EVP_sha256(), nullptr);
    // size comes back as 32 for SHA-256; the hex has no separators between bytes.
    return juce::String::toHexString (digest, (int) size, 0);
}
} // namespace update_test
