#include "update/FileHash.h"

#include <openssl/evp.h>

#include <memory>

namespace orlensound::update
{
juce::String sha256Of (const juce::File& file, const std::function<bool()>& shouldStop)
{
    juce::FileInputStream input (file);

    if (!input.openedOk())
        return {};

    std::unique_ptr<EVP_MD_CTX, decltype (&EVP_MD_CTX_free)> context (EVP_MD_CTX_new(), &EVP_MD_CTX_free);

    if (context == nullptr || EVP_DigestInit_ex (context.get(), EVP_sha256(), nullptr) != 1)
        return {};

    juce::HeapBlock<char> chunk (65536);

    for (;;)
    {
        if (shouldStop && shouldStop())
            return {};

        const auto got = input.read (chunk.get(), 65536);

        if (got < 0 || input.getStatus().failed())
            return {};

        if (got == 0)
            break;

        if (EVP_DigestUpdate (context.get(), chunk.get(), (size_t) got) != 1)
            return {};
    }

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;

    if (EVP_DigestFinal_ex (context.get(), digest, &digestSize) != 1)
        return {};

    return juce::String::toHexString (digest, (int) digestSize, 0);
}
} // namespace orlensound::update
