#include "update/Ed25519.h"

#include <openssl/evp.h>

#include <memory>

namespace orlensound::update
{
int ed25519Check (const uint8_t signature[64], const uint8_t publicKey[32], const uint8_t* message, size_t messageSize)
{
    std::unique_ptr<EVP_PKEY, decltype (&EVP_PKEY_free)> key (
        EVP_PKEY_new_raw_public_key (EVP_PKEY_ED25519, nullptr, publicKey, 32), &EVP_PKEY_free);

    if (key == nullptr)
        return -1;

    std::unique_ptr<EVP_MD_CTX, decltype (&EVP_MD_CTX_free)> context (EVP_MD_CTX_new(), &EVP_MD_CTX_free);

    if (context == nullptr || EVP_DigestVerifyInit (context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return -1;

    // Ed25519 is a one-shot scheme: the whole message goes in one call.
    static const uint8_t empty = 0;
    const auto verified =
        EVP_DigestVerify (context.get(), signature, 64, message != nullptr ? message : &empty, messageSize);
    return verified == 1 ? 0 : -1;
}
} // namespace orlensound::update
