/*
 * Turns the text of a published update list into a Manifest, then into a Verdict for one product.
 * openManifest checks the JSON envelope, decodes its base64 payload and signature, and verifies
 * the signature over the format line plus the payload before readPayload reads any payload field.
 * readPayload refuses the whole list at the first rule an entry breaks, so an Opened carries
 * either a refusal with its message or a complete manifest, never a partial one. evaluate then
 * compares the product's release with the running version, platform and system version.
 */
#include "update/UpdateList.h"

#include "update/Base64.h"
#include "update/Ed25519.h"
#include "update/UntrustedJson.h"
#include "update/UrlRules.h"

#include <limits>

namespace orlensound::update
{
namespace core_detail
{
    // Builds an Opened holding only the refusal and its text; its manifest stays empty, so callers
    // must test refusal, not the manifest.
    Opened refuse (Refusal refusal, const juce::String& text)
    {
        Opened opened;
        opened.refusal = refusal;
        opened.error = text;
        return opened;
    }

    // Only lowercase hex passes, so a 64-character digest written in uppercase is refused.
    bool isHex64 (const juce::String& text) { return text.length() == 64 && text.containsOnly ("0123456789abcdef"); }

    int integerOf (const juce::var& value)
    {
        if (value.isDouble())
        {
            const auto number = (double) value;
            // Each bound sits one past the int limit, so -2147483648.5 still truncates to
            // -2147483648; NaN and infinities fail a comparison and read as 0.
            const auto inRange = number > (double) std::numeric_limits<int>::min() - 1.0 &&
                                 number < (double) std::numeric_limits<int>::max() + 1.0;
            return inRange ? (int) number : 0;
        }

        if (value.isString())
        {
            // String::getIntValue's reading, with the wrap-around done in unsigned arithmetic.
            auto p = value.toString().getCharPointer().findEndOfWhitespace();
            const auto negative = *p == '-';
            if (negative)
                ++p;
            juce::uint32 digits = 0;
            // Reading stops at the first non-digit, so "12abc" gives 12 and "abc" gives 0; digits
            // past the uint32 range wrap modulo 2^32.
            while (*p >= '0' && *p <= '9')
                digits = digits * 10u + (juce::uint32) (p.getAndAdvance() - '0');
            // Example: "-5" collects 5, and 0u - 5 converts back to -5.
            return (int) (negative ? 0u - digits : digits);
        }

        return (int) value;
    }

    juce::MemoryBlock signedMessage (const juce::MemoryBlock& payload)
    {
        juce::MemoryOutputStream message;
        // Because the format line is signed along with the payload, a signature made over any
        // other format line does not verify here.
        message << kUpdateListFormat << '\n';
        message.write (payload.getData(), payload.getSize());
        return message.getMemoryBlock();
    }

    juce::String writeEnvelope (const juce::MemoryBlock& payload, const juce::MemoryBlock& signature)
    {
        auto envelope = std::make_unique<juce::DynamicObject>();
        envelope->setProperty ("format", kUpdateListFormat);
        envelope->setProperty ("payload", juce::Base64::toBase64 (payload.getData(), payload.getSize()));
        envelope->setProperty ("signature", juce::Base64::toBase64 (signature.getData(), signature.getSize()));
        return juce::JSON::toString (juce::var (envelope.release()), true) + "\n";
    }
} // namespace core_detail

namespace
{
    using core_detail::refuse;

    const juce::String notAManifest ("not a Orlen Sound update manifest");

    juce::int64 sizeOf (const juce::var& value)
    {
        // Only a JSON integer is a size; strings and numbers with a fraction count as 0.
        return (value.isInt() || value.isInt64()) ? (juce::int64) value : 0;
    }

    Opened readPayload (const juce::String& payloadText, bool allowHttpLocal)
    {
        const auto schemaRefusal = refuse (Refusal::badContent, "unknown update list schema");

        const auto payload = parseUntrustedJson (payloadText, core_detail::kMaxJsonDepth);

        // integerOf lets schema 1, 1.0 and the string "1" all read as 1; a missing schema reads as
        // 0 and is refused.
        if (!payload.isObject() || core_detail::integerOf (payload["schema"]) != 1)
            return schemaRefusal;

        Manifest manifest;
        manifest.issued = payload["issued"].toString();

        // Entries that are not strings, are empty or hold uppercase letters are dropped without
        // refusing the list; only an empty result is refused.
        if (const auto* hosts = payload["allowed_hosts"].getArray())
            for (const auto& host : *hosts)
                if (host.isString() && host.toString().isNotEmpty() && host.toString() == host.toString().toLowerCase())
                    manifest.allowedHosts.add (host.toString());

        if (manifest.allowedHosts.isEmpty())
            return refuse (Refusal::badContent, "the update list names no download hosts");

        auto* products = payload["products"].getDynamicObject();

        if (products == nullptr)
            return refuse (Refusal::badContent, "the update list has no products");

        // The first product or platform that breaks a rule refuses the whole list, naming the
        // product key, and for installers the platform too.
        for (const auto& product : products->getProperties())
        {
            const auto key = product.name.toString();
            const auto& entry = product.value;

            Release release;
            release.id = key;
            release.name = entry["name"].toString();
            release.notes = entry["notes"].toString();
            release.page = entry["page"].toString();
            const auto version = Version::parse (entry["version"].toString());

            if (!version.has_value() || release.name.isEmpty())
                return refuse (Refusal::badContent, key + ": no name or version");

            release.version = *version;

            if (release.page.isNotEmpty() && !release.page.startsWith ("https://"))
                return refuse (Refusal::badContent, key + ": the page is not https");

            auto* platforms = entry["platforms"].getDynamicObject();

            if (platforms == nullptr)
                return refuse (Refusal::badContent, key + ": no platforms");

            for (const auto& platform : platforms->getProperties())
            {
                const auto label = key + " " + platform.name.toString();
                const auto& fields = platform.value;

                Installer installer;
                installer.url = fields["url"].toString();
                installer.sha256 = fields["sha256"].toString();
                installer.minOs = fields["min_os"].toString();
                installer.size = sizeOf (fields["size"]);

                // Checked against the hosts gathered above, which is why allowed_hosts is read
                // before any product.
                if (!urlAllowed (installer.url, manifest.allowedHosts, allowHttpLocal))
                    return refuse (Refusal::badContent, label + ": the installer is not https on an allowed host");

                // A size must be a JSON integer from 1 to 4294967296 (4 GiB) inclusive; "100" or
                // 100.5 reads as 0 through sizeOf and is refused.
                if (installer.size < 1 || installer.size > 4294967296LL)
                    return refuse (Refusal::badContent, label + ": no size");

                if (!core_detail::isHex64 (installer.sha256))
                    return refuse (Refusal::badContent, label + ": no sha256");

                // min_os may be absent; when given it must parse as a Version so evaluate can
                // compare it.
                if (installer.minOs.isNotEmpty() && !Version::parse (installer.minOs).has_value())
                    return refuse (Refusal::badContent, label + ": min_os is not a version");

                release.installers[platform.name.toString()] = installer;
            }

            manifest.products[key] = release;
        }

        Opened opened;
        opened.manifest = manifest;
        return opened;
    }
} // namespace

Opened openManifest (const juce::String& text, const std::array<unsigned char, 32>& publicKey, bool allowHttpLocal)
{
    const auto envelope = parseUntrustedJson (text, core_detail::kMaxJsonDepth);

    // Checks run from shape to cryptography, each failure mapping to its own Refusal: envelope and
    // format, payload type, signature presence, base64, then the signature.
    if (!envelope.isObject() || envelope["format"].toString() != kUpdateListFormat)
        return refuse (Refusal::notManifest, notAManifest);

    if (!envelope["payload"].isString())
        return refuse (Refusal::notManifest, notAManifest);

    // A missing or empty signature is notSigned; one that is present but malformed or wrong is
    // badSignature.
    if (!envelope.hasProperty ("signature") || envelope["signature"].toString().isEmpty())
        return refuse (Refusal::notSigned, "the update list is not signed");

    const auto payload = decodeBase64 (envelope["payload"].toString());

    if (!payload.has_value() || payload->isEmpty())
        return refuse (Refusal::notManifest, "the update list's payload is not base64");

    const auto signature = decodeBase64 (envelope["signature"].toString());

    // Exactly 64 bytes are required because ed25519Check takes a bare pointer to the signature
    // with no length.
    if (!signature.has_value() || signature->getSize() != 64)
        return refuse (Refusal::badSignature, "the update list's signature is malformed");

    const auto message = core_detail::signedMessage (*payload);

    if (ed25519Check (static_cast<const uint8_t*> (signature->getData()), publicKey.data(),
                      static_cast<const uint8_t*> (message.getData()), message.getSize()) != 0)
        return refuse (Refusal::badSignature, "the update list's signature does not verify");

    // The payload bytes are read as UTF-8 text only after the signature covering them has been
    // accepted.
    return readPayload (
        juce::String::fromUTF8 (static_cast<const char*> (payload->getData()), (int) payload->getSize()),
        allowHttpLocal);
}

Verdict evaluate (const Manifest& manifest, const juce::String& productKey, const Version& current,
                  const juce::String& platformKey, const std::optional<Version>& thisOs)
{
    Verdict verdict;
    verdict.current = current;

    const auto product = manifest.products.find (productKey);

    if (product == manifest.products.end())
        return verdict;

    verdict.release = product->second;

    // A listed version equal to or older than the running one is upToDate even when this platform
    // has no installer.
    if (verdict.release.version.compare (current) <= 0)
    {
        verdict.kind = Verdict::upToDate;
        return verdict;
    }

    const auto installer = verdict.release.installers.find (platformKey);

    if (installer == verdict.release.installers.end())
    {
        verdict.kind = Verdict::noInstaller;
        return verdict;
    }

    verdict.installer = installer->second;

    // Skipped when this system's version is unknown, min_os is empty or min_os does not parse, so
    // those cases end as available. Example: thisOs 12.0 against min_os 13.1 gives needsNewerOs.
    if (thisOs.has_value() && verdict.installer.minOs.isNotEmpty())
        if (const auto minOs = Version::parse (verdict.installer.minOs);
            minOs.has_value() && thisOs->compare (*minOs) < 0)
        {
            verdict.kind = Verdict::needsNewerOs;
            return verdict;
        }

    verdict.kind = Verdict::available;
    return verdict;
}
} // namespace orlensound::update
