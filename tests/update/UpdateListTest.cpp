/*
 * Tests openManifest, which takes envelope text, a public key and a flag allowing local http
 * installers, and returns a refusal kind, an error text and the manifest read from it; and
 * evaluate, which turns a manifest, a product id, the current version, a platform key and an
 * optional system version into a verdict. payloadText builds a valid payload from named slots, so
 * each case changes just the field it is about, and TestKeyPair signs it into an envelope.
 * Refusals fall into layers: envelope shape, signature, then content, with limits on nesting and
 * number length applied before parsing. Every refused case is expected to come back with no
 * products.
 */
#include "update/UpdateList.h"
#include "update/support/TestSigning.h"

#include <gtest/gtest.h>

#include <map>

using namespace orlensound::update;
using update_test::TestKeyPair;

namespace
{
// 64 lower-case hex characters; upper-case and 63-character forms of it are refused below.
const juce::String goodHash ("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// A good payload with ${name} slots; each test overrides the slots it is about.
juce::String payloadText (const std::map<juce::String, juce::String>& overrides = {})
{
    // Defaults give one product with two platforms; otherProducts is empty unless a case adds an
    // entry ending in a comma before the main product.
    std::map<juce::String, juce::String> slots {
        { "schema", "1" },
        { "hosts", R"(["downloads.example.com", "cdn.example.com"])" },
        { "name", R"("Tessaline Vocals")" },
        { "version", R"("2.0.0")" },
        { "page", R"("https://example.com/releases/2.0")" },
        { "platforms",
          R"({ "mac-universal": { "url": ${macUrl}, "sha256": ${macSha}, "min_os": ${macMinOs}, "size": ${macSize} },
               "win-x64": { "url": "https://cdn.example.com/t-Setup.exe", "sha256": ")" +
              goodHash + R"(", "min_os": "", "size": 2000 } })" },
        { "macUrl", R"("https://downloads.example.com/t.pkg")" },
        { "macSha", "\"" + goodHash + "\"" },
        { "macMinOs", R"("11.0")" },
        { "macSize", "1000" },
        { "otherProducts", "" },
    };

    // Overrides replace defaults by slot name, and any name not listed is added.
    for (const auto& [slot, value] : overrides)
        slots[slot] = value;

    // The map iterates slots in sorted order, so the mac slots come before platforms; the mac
    // slots placed by platforms are therefore only filled on the second pass, and three passes
    // leave a margin.
    juce::String text = R"({ "schema": ${schema}, "issued": "2025-03-01", "allowed_hosts": ${hosts},
        "products": { ${otherProducts} "TessalineVocalsDemo": { "name": ${name}, "notes": "Cleaner doubling.",
        "page": ${page}, "version": ${version}, "platforms": ${platforms} } } })";

    // Slots may hold further slots (platforms), so substitute until none is left.
    for (int pass = 0; pass < 3; ++pass)
        for (const auto& [slot, value] : slots)
            text = text.replace ("${" + slot + "}", value);

    return text;
}

// Builds an envelope by hand with no escaping, so malformed envelopes can be made that envelopeFor
// would not produce; values must not contain quotes.
juce::String envelope (const juce::String& format, const juce::String& payloadB64, const juce::String& signatureB64)
{
    return R"({"format": ")" + format + R"(", "payload": ")" + payloadB64 + R"(", "signature": ")" + signatureB64 +
           R"("})";
}

juce::String b64 (const juce::MemoryBlock& block) { return juce::Base64::toBase64 (block.getData(), block.getSize()); }

// depth opening brackets then depth closing ones; nested (3) gives "[[[]]]".
juce::String nested (int depth)
{
    return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
}
} // namespace

// A valid list is read into manifest, release and installer records with every field kept.
TEST (UpdateListTest, AcceptedListIsReadIntoRecords)
{
    TestKeyPair keys;
    // false disallows local http installers.
    const auto opened = openManifest (keys.envelopeFor (payloadText()), keys.publicKey(), false);

    ASSERT_EQ (opened.refusal, Refusal::none) << opened.error;
    EXPECT_TRUE (opened.error.isEmpty());
    EXPECT_EQ (opened.manifest.issued, "2025-03-01");
    EXPECT_EQ (opened.manifest.allowedHosts, juce::StringArray ({ "downloads.example.com", "cdn.example.com" }));

    const auto& release = opened.manifest.products.at ("TessalineVocalsDemo");
    EXPECT_EQ (release.id, "TessalineVocalsDemo");
    EXPECT_EQ (release.name, "Tessaline Vocals");
    EXPECT_EQ (release.notes, "Cleaner doubling.");
    EXPECT_EQ (release.page, "https://example.com/releases/2.0");
    EXPECT_EQ (release.version.toString(), "2.0.0");
    ASSERT_EQ (release.installers.size(), 2u);

    const auto& mac = release.installers.at ("mac-universal");
    EXPECT_EQ (mac.url, "https://downloads.example.com/t.pkg");
    EXPECT_EQ (mac.size, 1000);
    EXPECT_EQ (mac.sha256, goodHash);
    EXPECT_EQ (mac.minOs, "11.0");
    EXPECT_EQ (release.installers.at ("win-x64").size, 2000);
}

// Envelope-level cases: shape, format name, base64 and signature, each with the refusal kind and
// error expected.
TEST (UpdateListTest, EnvelopeRefusals)
{
    TestKeyPair keys, otherKeys;
    const auto payload = update_test::bytesOf (payloadText());
    // The signature covers signedMessage (payload) rather than the raw payload, which is why the
    // case signed over the payload alone does not verify.
    const auto message = core_detail::signedMessage (payload);
    const auto signature = keys.sign (message);
    const auto good = b64 (signature);

    auto tampered = payload;
    // Changes one bit of one byte, keeping the length, so only the signature check can notice.
    tampered[10] = (char) (tampered[10] ^ 0x20);

    // One byte short of and one byte over the signature as made, to check that the length is
    // exact.
    const auto sig63 = juce::MemoryBlock (signature.getData(), 63);
    auto sig65 = signature;
    sig65.append ("\0", 1);

    struct Case
    {
        const char* what;
        juce::String text;
        Refusal refusal;
        const char* error;
    };

    const char* notManifest = "not a Orlen Sound update manifest";
    const char* notVerified = "the update list's signature does not verify";
    const char* malformed = "the update list's signature is malformed";

    // The format name is compared case-sensitively, an empty signature counts as unsigned, and an
    // empty payload counts as not base64.
    const Case cases[] = {
        { "not JSON", "this is not json", Refusal::notManifest, notManifest },
        { "JSON array", "[1, 2]", Refusal::notManifest, notManifest },
        { "wrong format", envelope ("orlen-update-manifest/2", b64 (payload), good), Refusal::notManifest,
          notManifest },
        { "format in capitals", envelope ("ORLEN-UPDATE-MANIFEST/1", b64 (payload), good), Refusal::notManifest,
          notManifest },
        { "payload not a string",
          R"({"format": "orlen-update-manifest/1", "payload": 12, "signature": ")" + good + "\"}", Refusal::notManifest,
          notManifest },
        { "no signature", R"({"format": "orlen-update-manifest/1", "payload": ")" + b64 (payload) + "\"}",
          Refusal::notSigned, "the update list is not signed" },
        { "empty signature", envelope (kUpdateListFormat, b64 (payload), ""), Refusal::notSigned,
          "the update list is not signed" },
        { "payload not base64", envelope (kUpdateListFormat, "@@@@", good), Refusal::notManifest,
          "the update list's payload is not base64" },
        { "empty payload", envelope (kUpdateListFormat, "", good), Refusal::notManifest,
          "the update list's payload is not base64" },
        { "signature not base64", envelope (kUpdateListFormat, b64 (payload), "not base64!"), Refusal::badSignature,
          malformed },
        { "63-byte signature", envelope (kUpdateListFormat, b64 (payload), b64 (sig63)), Refusal::badSignature,
          malformed },
        { "65-byte signature", envelope (kUpdateListFormat, b64 (payload), b64 (sig65)), Refusal::badSignature,
          malformed },
        { "payload off by one byte", envelope (kUpdateListFormat, b64 (tampered), good), Refusal::badSignature,
          notVerified },
        { "signed without the format line", envelope (kUpdateListFormat, b64 (payload), b64 (keys.sign (payload))),
          Refusal::badSignature, notVerified },
        { "signed by another key", envelope (kUpdateListFormat, b64 (payload), b64 (otherKeys.sign (message))),
          Refusal::badSignature, notVerified },
    };

    // Every row must also leave both products and allowed hosts empty.
    for (const auto& c : cases)
    {
        const auto opened = openManifest (c.text, keys.publicKey(), false);
        EXPECT_EQ (opened.refusal, c.refusal) << c.what;
        EXPECT_EQ (opened.error, juce::String (c.error)) << c.what;
        EXPECT_TRUE (opened.manifest.products.empty() && opened.manifest.allowedHosts.isEmpty()) << c.what;
    }
}

// The payload is correctly signed, so these refusals come from reading the content.
TEST (UpdateListTest, ContentRefusalsOfASignedPayload)
{
    TestKeyPair keys;
    // Installer errors are prefixed with the product id and platform key.
    const juce::String mac ("TessalineVocalsDemo mac-universal: ");

    struct Case
    {
        std::map<juce::String, juce::String> overrides;
        juce::String error;
    };

    // One slot changes per row; each row must end in Refusal::badContent with this exact error.
    const Case cases[] = {
        { { { "schema", "2" } }, "unknown update list schema" },
        { { { "hosts", R"(["Downloads.example.com"])" } }, "the update list names no download hosts" },
        { { { "hosts", R"([1, "", null])" } }, "the update list names no download hosts" },
        { { { "hosts", R"("downloads.example.com")" } }, "the update list names no download hosts" },
        { { { "name", R"("")" } }, "TessalineVocalsDemo: no name or version" },
        { { { "version", R"("2.0-beta")" } }, "TessalineVocalsDemo: no name or version" },
        { { { "page", R"("http://example.com/")" } }, "TessalineVocalsDemo: the page is not https" },
        { { { "page", R"("HTTPS://example.com/")" } }, "TessalineVocalsDemo: the page is not https" },
        { { { "platforms", "[]" } }, "TessalineVocalsDemo: no platforms" },
        { { { "macUrl", R"("https://elsewhere.example.com/t.pkg")" } },
          mac + "the installer is not https on an allowed host" },
        { { { "macUrl", R"("http://127.0.0.1/t.pkg")" } }, mac + "the installer is not https on an allowed host" },
        { { { "macSize", "4294967297" } }, mac + "no size" },
        { { { "macSize", "0" } }, mac + "no size" },
        { { { "macSize", "-1" } }, mac + "no size" },
        { { { "macSize", R"("100")" } }, mac + "no size" },
        { { { "macSize", "1000.0" } }, mac + "no size" },
        { { { "macSize", "1e3" } }, mac + "no size" },
        { { { "macSha", "\"" + goodHash.toUpperCase() + "\"" } }, mac + "no sha256" },
        { { { "macSha", "\"" + goodHash.dropLastCharacters (1) + "\"" } }, mac + "no sha256" },
        { { { "macMinOs", R"("eleven")" } }, mac + "min_os is not a version" },
        // one bad release refuses the whole list, good products included
        { { { "otherProducts", R"("Other": { "name": "Other", "version": "x" },)" } }, "Other: no name or version" },
    };

    for (const auto& c : cases)
    {
        const auto text = payloadText (c.overrides);
        const auto opened = openManifest (keys.envelopeFor (text), keys.publicKey(), false);
        EXPECT_EQ (opened.refusal, Refusal::badContent) << text;
        EXPECT_EQ (opened.error, c.error) << text;
        EXPECT_TRUE (opened.manifest.products.empty()) << text;
    }

    // A products value that is not an object gets its own error instead of a release error.
    const auto noProducts =
        openManifest (keys.envelopeFor (R"({"schema": 1, "allowed_hosts": ["a.example.com"], "products": 5})"),
                      keys.publicKey(), false);
    EXPECT_EQ (noProducts.error, "the update list has no products");
}

// Boundary inputs that must be accepted.
TEST (UpdateListTest, EdgesThatAreAccepted)
{
    TestKeyPair keys;
    auto open = [&] (const std::map<juce::String, juce::String>& overrides)
    { return openManifest (keys.envelopeFor (payloadText (overrides)), keys.publicKey(), false); };

    // 4294967296 is 2^32, the largest size that passes, and it is held as a 64-bit integer.
    const auto largest = open ({ { "macSize", "4294967296" } });
    ASSERT_EQ (largest.refusal, Refusal::none) << largest.error;
    EXPECT_EQ (largest.manifest.products.at ("TessalineVocalsDemo").installers.at ("mac-universal").size, 4294967296LL);

    // Hosts written with capitals in an address still match their lower-case entry.
    EXPECT_EQ (open ({ { "macUrl", R"("https://DOWNLOADS.example.com:443/t.pkg")" } }).refusal, Refusal::none);

    // Bad host entries are skipped while a good one remains.
    const auto skipped =
        open ({ { "hosts", R"([1, "", "Caps.example.com", "downloads.example.com", "cdn.example.com"])" } });
    ASSERT_EQ (skipped.refusal, Refusal::none) << skipped.error;
    EXPECT_EQ (skipped.manifest.allowedHosts, juce::StringArray ({ "downloads.example.com", "cdn.example.com" }));

    // An empty platforms object is accepted as a release with no installers, while an array is
    // refused.
    const auto noPlatforms = open ({ { "platforms", "{}" } });
    ASSERT_EQ (noPlatforms.refusal, Refusal::none);
    EXPECT_TRUE (noPlatforms.manifest.products.at ("TessalineVocalsDemo").installers.empty());

    const auto emptyProducts =
        openManifest (keys.envelopeFor (R"({"schema": 1, "allowed_hosts": ["a.example.com"], "products": {}})"),
                      keys.publicKey(), false);
    ASSERT_EQ (emptyProducts.refusal, Refusal::none);
    EXPECT_TRUE (emptyProducts.manifest.products.empty());

    // Local http installers only when the caller allows them.
    EXPECT_EQ (openManifest (keys.envelopeFor (payloadText ({ { "macUrl", R"("http://127.0.0.1:8080/t.pkg")" } })),
                             keys.publicKey(), true)
                   .refusal,
               Refusal::none);
}

// Size and nesting limits are applied to the raw text before the JSON parser sees it.
TEST (UpdateListTest, DeepOrOverlongJsonIsRefusedBeforeParsing)
{
    TestKeyPair keys;

    // Unsigned input nested deep enough to exhaust a thread's stack in a recursive parser.
    const auto deepEnvelope = R"({"format": "orlen-update-manifest/1", "payload": )" + nested (200000) + "}";
    auto opened = openManifest (deepEnvelope, keys.publicKey(), false);
    EXPECT_EQ (opened.refusal, Refusal::notManifest);
    EXPECT_EQ (opened.error, "not a Orlen Sound update manifest");

    // Brackets inside strings do not count.
    const auto quoted = payloadText ({ { "name", "\"" + juce::String::repeatedString ("[{", 100) + " \\\" [[\"" } });
    EXPECT_EQ (openManifest (keys.envelopeFor (quoted), keys.publicKey(), false).refusal, Refusal::none);

    // A signed payload that nests too deep is refused as content.
    const auto deepPayload = payloadText ({ { "otherProducts", "\"x\": " + nested (40) + "," } });
    opened = openManifest (keys.envelopeFor (deepPayload), keys.publicKey(), false);
    EXPECT_EQ (opened.refusal, Refusal::badContent);
    EXPECT_EQ (opened.error, "unknown update list schema");

    // Integers too long for the parser's 64-bit reading are refused, not parsed.
    const auto longNumber =
        R"({"format": "orlen-update-manifest/1", "n": 123456789012345678901234567890, "payload": "eA=="})";
    EXPECT_EQ (openManifest (longNumber, keys.publicKey(), false).error, "not a Orlen Sound update manifest");
}

// Single quotes, minus signs and digit runs cannot be used to get nesting or oversized numbers
// past the checks.
TEST (UpdateListTest, QuotesAndNumbersCannotHideNestingOrOverflows)
{
    TestKeyPair keys;
    const juce::String notManifest ("not a Orlen Sound update manifest");

    // A 200 KB unsigned reply (under the 1 MiB limit) whose nesting hides behind a single-
    // quoted string: it used to pass the nesting check and overflow the parser's stack.
    const auto hidden = R"({"format": "orlen-update-manifest/1", "x": '"', "y": )" + nested (100000) + "}";
    // The input is large, but the nesting check still has to see through the single-quoted string.
    ASSERT_GT (hidden.getNumBytesAsUTF8(), 200000u);
    auto opened = openManifest (hidden, keys.publicKey(), false);
    EXPECT_EQ (opened.refusal, Refusal::notManifest);
    EXPECT_EQ (opened.error, notManifest);

    // A minus sign reads whatever follows it as a digit, so each "]" after one nests the
    // parser a level deeper: 800 KB of "[-]," would overflow its stack.
    const auto minusRuns = "[" + juce::String::repeatedString ("[-],", 200000) + "]";
    ASSERT_LT (minusRuns.getNumBytesAsUTF8(), 1024u * 1024u);
    opened = openManifest (minusRuns, keys.publicKey(), false);
    EXPECT_EQ (opened.refusal, Refusal::notManifest);
    EXPECT_EQ (opened.error, notManifest);

    // Digit runs hide the same way.
    const auto digits = R"({"format": "orlen-update-manifest/1", "x": '"', "n": 123456789012345678901234567890})";
    // A quote before the long number cannot hide it from the length check.
    EXPECT_EQ (openManifest (digits, keys.publicKey(), false).error, notManifest);

    // Numbers the library's readers overflow on, inside a signed payload: the exponent is
    // held, and the schema converts without an undefined conversion.
    struct Case
    {
        const char* schema;
        Refusal refusal;
    };

    // Huge exponents are refused as content; a long run of zeros in the exponent still reads as 1;
    // the schema may be the string "1", while "-2147483648" is refused.
    const Case cases[] = {
        { "1e9999999999", Refusal::badContent },     { "-1e9999999999", Refusal::badContent },
        { "1e-9999999999", Refusal::badContent },    { "1.0e0000000000000000000000000000000000000", Refusal::none },
        { R"("-2147483648")", Refusal::badContent }, { R"("1")", Refusal::none },
    };

    for (const auto& c : cases)
    {
        opened = openManifest (keys.envelopeFor (payloadText ({ { "schema", c.schema } })), keys.publicKey(), false);
        EXPECT_EQ (opened.refusal, c.refusal) << c.schema << ": " << opened.error;
    }
}

// evaluate picks one verdict per row from product, versions, platform and system version.
TEST (EvaluateTest, VerdictTable)
{
    TestKeyPair keys;
    const auto manifest = openManifest (keys.envelopeFor (payloadText()), keys.publicKey(), false).manifest;

    // Dereferences parse without a check, so only valid version texts are passed in.
    const auto v = [] (const char* text) { return *Version::parse (text); };

    struct Case
    {
        const char* what;
        const char* product;
        const char* current;
        const char* platform;
        std::optional<Version> system;
        Verdict::Kind expected;
    };

    const Case cases[] = {
        { "newer, installer, new enough system", "TessalineVocalsDemo", "1.0.0", "mac-universal", v ("14.1"),
          Verdict::available },
        { "equal version", "TessalineVocalsDemo", "2.0.0", "mac-universal", v ("14.1"), Verdict::upToDate },
        { "equal version written shorter", "TessalineVocalsDemo", "2.0", "mac-universal", {}, Verdict::upToDate },
        { "build newer than the list", "TessalineVocalsDemo", "2.0.1", "mac-universal", {}, Verdict::upToDate },
        { "product not listed", "TessalineVocals", "1.0.0", "mac-universal", {}, Verdict::notListed },
        { "product key is case-sensitive", "tessalinevocalsdemo", "1.0.0", "mac-universal", {}, Verdict::notListed },
        { "no installer for this platform", "TessalineVocalsDemo", "1.0.0", "linux-x64", {}, Verdict::noInstaller },
        { "system too old", "TessalineVocalsDemo", "1.0.0", "mac-universal", v ("10.15.7"), Verdict::needsNewerOs },
        { "system version unknown", "TessalineVocalsDemo", "1.0.0", "mac-universal", {}, Verdict::available },
        { "no min_os", "TessalineVocalsDemo", "1.0.0", "win-x64", v ("6.1"), Verdict::available },
        { "system exactly min_os", "TessalineVocalsDemo", "1.0.0", "mac-universal", v ("11"), Verdict::available },
    };

    for (const auto& c : cases)
    {
        const auto verdict = evaluate (manifest, c.product, v (c.current), c.platform, c.system);
        EXPECT_EQ (verdict.kind, c.expected) << c.what;
        // The verdict keeps the current version as written: "2.0" stays "2.0", not "2.0.0".
        EXPECT_EQ (verdict.current.toString(), juce::String (c.current)) << c.what;
    }

    // An available verdict also carries the matching release and installer records.
    const auto found = evaluate (manifest, "TessalineVocalsDemo", v ("1.0.0"), "mac-universal", {});
    EXPECT_EQ (found.release.name, "Tessaline Vocals");
    EXPECT_EQ (found.installer.url, "https://downloads.example.com/t.pkg");

    const auto empty =
        openManifest (keys.envelopeFor (R"({"schema": 1, "allowed_hosts": ["a.example.com"], "products": {}})"),
                      keys.publicKey(), false);
    // A manifest with no products returns notListed for every product.
    EXPECT_EQ (evaluate (empty.manifest, "TessalineVocalsDemo", v ("1.0.0"), "mac-universal", {}).kind,
               Verdict::notListed);

    const auto bare =
        openManifest (keys.envelopeFor (payloadText ({ { "platforms", "{}" } })), keys.publicKey(), false);
    // A product listed with no installers returns noInstaller.
    EXPECT_EQ (evaluate (bare.manifest, "TessalineVocalsDemo", v ("1.0.0"), "win-x64", {}).kind, Verdict::noInstaller);
}
