// Signs an update list for publishing.
//
//   SignUpdateList --key <private-key.pem> --payload <payload.json> --out <manifest.json>
//   SignUpdateList --public-key <private-key.pem>
//
// The first form signs the payload file's bytes exactly as they are (the format line,
// a line feed, then the payload) with the Ed25519 private key in the PEM file, checks
// the result the way the plug-in will, and writes the envelope. The second prints the
// key's public half in the form the plug-in embeds. The private key is read from the
// file named on the command line, is never printed, and must not be readable by others.

#include "update/UpdateList.h"
#include "update/UpdatePublicKey.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>

using namespace orlensound::update;

namespace
{
using KeyPointer = std::unique_ptr<EVP_PKEY, decltype (&EVP_PKEY_free)>;

int fail (const juce::String& message)
{
    std::fprintf (stderr, "SignUpdateList: %s\n", message.toRawUTF8());
    return 1;
}

KeyPointer readPrivateKey (const juce::File& file, juce::String& error)
{
    KeyPointer none (nullptr, &EVP_PKEY_free);
    struct stat info
    {
    };

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
    {
        error = "cannot read the key file " + file.getFullPathName();
        return none;
    }

    if ((info.st_mode & 077) != 0)
    {
        error = "the key file " + file.getFullPathName() + " is open to other users; run chmod 600 on it first";
        return none;
    }

    auto* bio = BIO_new_file (file.getFullPathName().toRawUTF8(), "r");

    if (bio == nullptr)
    {
        error = "cannot read the key file " + file.getFullPathName();
        return none;
    }

    KeyPointer key (PEM_read_bio_PrivateKey (bio, nullptr, nullptr, nullptr), &EVP_PKEY_free);
    BIO_free (bio);

    if (key == nullptr || EVP_PKEY_get_id (key.get()) != EVP_PKEY_ED25519)
    {
        error = "the key file does not hold an Ed25519 private key in PEM form";
        return none;
    }

    return key;
}

bool publicHalf (EVP_PKEY* key, std::array<unsigned char, 32>& out)
{
    size_t size = out.size();
    return EVP_PKEY_get_raw_public_key (key, out.data(), &size) == 1 && size == out.size();
}

bool sign (EVP_PKEY* key, const juce::MemoryBlock& message, juce::MemoryBlock& signature)
{
    std::unique_ptr<EVP_MD_CTX, decltype (&EVP_MD_CTX_free)> context (EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    signature.setSize (64);
    size_t size = 64;

    return context != nullptr && EVP_DigestSignInit (context.get(), nullptr, nullptr, nullptr, key) == 1 &&
           EVP_DigestSign (context.get(), static_cast<unsigned char*> (signature.getData()), &size,
                           static_cast<const unsigned char*> (message.getData()), message.getSize()) == 1 &&
           size == 64;
}

juce::String argumentAfter (const juce::StringArray& arguments, const juce::String& flag)
{
    const auto index = arguments.indexOf (flag);
    return index >= 0 ? arguments[index + 1] : juce::String();
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::String error;

    if (const auto publicKeyFile = argumentAfter (arguments, "--public-key"); publicKeyFile.isNotEmpty())
    {
        const auto key = readPrivateKey (cwd.getChildFile (publicKeyFile), error);
        std::array<unsigned char, 32> half {};

        if (key == nullptr || !publicHalf (key.get(), half))
            return fail (error.isNotEmpty() ? error : "cannot read the public half of the key");

        juce::StringArray bytes;
        for (auto byte : half)
            bytes.add ("0x" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2));

        std::printf ("%s\n", bytes.joinIntoString (", ").toRawUTF8());
        return 0;
    }

    const auto keyFile = argumentAfter (arguments, "--key");
    const auto payloadFile = argumentAfter (arguments, "--payload");
    const auto outFile = argumentAfter (arguments, "--out");

    if (keyFile.isEmpty() || payloadFile.isEmpty() || outFile.isEmpty())
    {
        std::fprintf (stderr,
                      "usage: SignUpdateList --key <private-key.pem> --payload <payload.json> --out <manifest.json>\n"
                      "       SignUpdateList --public-key <private-key.pem>\n");
        return 2;
    }

    const auto key = readPrivateKey (cwd.getChildFile (keyFile), error);

    if (key == nullptr)
        return fail (error);

    juce::MemoryBlock payload;

    if (!cwd.getChildFile (payloadFile).loadFileAsData (payload) || payload.isEmpty())
        return fail ("cannot read the payload " + payloadFile);

    juce::MemoryBlock signature;
    std::array<unsigned char, 32> half {};

    if (!sign (key.get(), core_detail::signedMessage (payload), signature) || !publicHalf (key.get(), half))
        return fail ("signing failed");

    const auto envelope = core_detail::writeEnvelope (payload, signature);

    // Check the list exactly as the plug-in will, so a broken list is never published.
    const auto opened = openManifest (envelope, half, false);

    if (opened.refusal != Refusal::none)
        return fail ("the signed list would be refused: " + opened.error);

    if (half != kUpdatePublicKey)
        std::fprintf (stderr, "SignUpdateList: note: this key is not the one built into the plug-in\n");

    if (!cwd.getChildFile (outFile).replaceWithText (envelope, false, false, "\n"))
        return fail ("cannot write " + outFile);

    std::printf ("signed %d product(s) into %s\n", (int) opened.manifest.products.size(), outFile.toRawUTF8());
    return 0;
}
