// Opens arbitrary bytes as an update list, twice: as the unsigned reply the checker gets
// from the network (the envelope), and as a payload signed with a key the opener trusts,
// so that the payload's own reading is reached too.
#include "update/UpdateList.h"
#include "update/support/TestSigning.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
void check (const orlensound::update::Opened& opened)
{
    using orlensound::update::Refusal;

    // A refusal always says why; an accepted list says nothing and names its hosts.
    if ((opened.refusal == Refusal::none) == opened.error.isNotEmpty())
        __builtin_trap();
    if (opened.refusal == Refusal::none && opened.manifest.allowedHosts.isEmpty())
        __builtin_trap();
    if (opened.refusal != Refusal::none && !opened.manifest.products.empty())
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const update_test::TestKeyPair keys;
    const auto* bytes = reinterpret_cast<const char*> (data);

    // As the checker reads a reply.
    const auto text = juce::String::fromUTF8 (bytes, (int) size);
    check (orlensound::update::openManifest (text, keys.publicKey(), false));

    // As a signed payload.
    const juce::MemoryBlock payload (data, size);
    const auto signature = keys.sign (orlensound::update::core_detail::signedMessage (payload));
    check (orlensound::update::openManifest (orlensound::update::core_detail::writeEnvelope (payload, signature),
                                             keys.publicKey(), false));
    return 0;
}
