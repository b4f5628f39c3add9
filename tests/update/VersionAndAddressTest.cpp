/*
 * Table-driven GoogleTest cases for the update module's pure helpers: version parsing, printing
 * and comparison, picking a system version out of an OS name, the address rules for downloads,
 * update lists and browser pages, and the per-platform words and installer file names. Each test
 * loops over a fixed array of inputs and expected outcomes. Each test streams the input into its
 * failure message, so a failing row names itself.
 */
#include "update/DownloadFolders.h"
#include "update/Platform.h"
#include "update/UpdateChecker.h"
#include "update/UrlRules.h"
#include "update/Version.h"

#include <gtest/gtest.h>

using namespace orlensound::update;

TEST (VersionTest, ParsesAndReadsBackOnlyWellFormedTexts)
{
    struct Case
    {
        const char* text;
        const char* readBack; // nullptr: does not parse
    };

    // The accepted rows show that a leading V or v is dropped, surrounding spaces are trimmed and
    // leading zeros vanish, so "007.1" reads back as "7.1". The refused rows show that empty
    // parts, a fifth part, a seven-digit number, suffixes, commas and a space after the v all
    // fail.
    const Case cases[] = {
        { "1", "1" },
        { "V2.0", "2.0" },
        { "v2.0", "2.0" },
        { "V1.2.3.4", "1.2.3.4" },
        { "  1.0.0 ", "1.0.0" },
        { "007.1", "7.1" },
        { "999999.0", "999999.0" },
        { "", nullptr },
        { "v", nullptr },
        { "vv1", nullptr },
        { "1.", nullptr },
        { ".1", nullptr },
        { "1..2", nullptr },
        { "1.2.3.4.5", nullptr },
        { "1234567", nullptr },
        { "1.0-beta", nullptr },
        { "1,0", nullptr },
        { "v 1.0", nullptr },
    };

    for (const auto& c : cases)
    {
        const auto parsed = Version::parse (c.text);

        // A null readBack marks a row that must not parse. continue skips the read-back check so
        // the empty optional is never dereferenced.
        if (c.readBack == nullptr)
        {
            EXPECT_FALSE (parsed.has_value()) << '"' << c.text << '"';
            continue;
        }

        // ASSERT rather than EXPECT ends the test before parsed-> could touch an empty optional.
        ASSERT_TRUE (parsed.has_value()) << '"' << c.text << '"';
        EXPECT_EQ (parsed->toString(), juce::String (c.readBack));
    }
}

TEST (VersionTest, ComparesPartByPartWithMissingPartsAsZero)
{
    struct Case
    {
        const char *a, *b;
        int expected;
    };

    // expected uses compare's sign: 1 when a is greater, -1 when smaller, 0 when equal. "1.10"
    // against "1.9" compares 10 with 9 part by part rather than as decimals. "1.0" equals "1.0.0"
    // because the missing third part counts as zero.
    const Case cases[] = {
        { "1.0", "1.0.0", 0 },  { "1.10", "1.9", 1 },  { "2", "1.999999", 1 },
        { "1.0", "1.0.1", -1 }, { "1.0.1", "1.0", 1 }, { "0.9.9.9", "1", -1 },
    };

    // Every row here parses, so both optionals are dereferenced without a check.
    for (const auto& c : cases)
        EXPECT_EQ (Version::parse (c.a)->compare (*Version::parse (c.b)), c.expected) << c.a << " vs " << c.b;
}

TEST (VersionTest, SystemVersionIsTheLastDigitLedPiece)
{
    // "Mac" and "OSX" do not start with a digit and are skipped, leaving "14.2.1".
    EXPECT_EQ (osVersionFromName ("Mac OSX 14.2.1")->toString(), "14.2.1");
    EXPECT_EQ (osVersionFromName ("Windows 10")->toString(), "10");
    // The last digit-led piece decides, even when an earlier one would parse.
    EXPECT_FALSE (osVersionFromName ("Mac OSX 14.2 23C64").has_value());
    // With no digit-led piece at all, the result is empty.
    EXPECT_FALSE (osVersionFromName ("Linux").has_value());
}

TEST (UrlRulesTest, AddressTable)
{
    // Hosts match this list case-insensitively, as the mixed-case host row shows, while the scheme
    // itself must be lower-case https.
    const juce::StringArray hosts { "downloads.example.com", "cdn.example.com" };

    struct Case
    {
        const char* address;
        bool allowHttpLocal;
        bool expected;
    };

    // The refused rows cover userinfo, percent-encoded or whitespace characters, backslashes,
    // non-default, zero-padded or empty ports, bracketed IPv6 literals, and a listed host used as
    // the prefix of another domain.
    const Case cases[] = {
        // accepted
        { "https://downloads.example.com/file.pkg", false, true },
        { "https://downloads.example.com:443/a/b?x=1#frag", false, true },
        { "https://DOWNLOADS.Example.com/file", false, true },
        { "https://cdn.example.com", false, true },
        { "https://cdn.example.com?x", false, true },
        // refused
        { "HTTPS://downloads.example.com/file", false, false },
        { "https://", false, false },
        { "https:///path", false, false },
        { "https://user@downloads.example.com/file", false, false },
        { "https://downloads%2eexample.com/file", false, false },
        { "https://downloads.example.com/a\tb", false, false },
        { "https://downloads.example.com/a b", false, false },
        { "https://downloads.example.com/a\nb", false, false },
        { "https://downloads.example.com\\@evil.com/", false, false },
        { "https://downloads.example.com:8443/file", false, false },
        { "https://downloads.example.com:0443/file", false, false },
        { "https://downloads.example.com:/file", false, false },
        { "https://[::1]/file", false, false },
        { "https://[::1]:443/file", false, false },
        { "https://evil.com/file", false, false },
        { "https://downloads.example.com.evil.com/file", false, false },
        { "http://downloads.example.com/file", false, false },
        { "http://127.0.0.1/file", false, false },
        // local http only with allowHttpLocal, any numeric port, never other hosts
        { "http://127.0.0.1/file", true, true },
        { "http://127.0.0.1:8080/file", true, true },
        { "http://LOCALHOST:1/file", true, true },
        { "http://127.0.0.1:80a/file", true, false },
        { "http://downloads.example.com/file", true, false },
        { "http://127.0.0.2/file", true, false },
    };

    // Tabs and newlines are escaped in the message so that each failing address prints on one
    // line.
    for (const auto& c : cases)
        EXPECT_EQ (urlAllowed (c.address, hosts, c.allowHttpLocal), c.expected)
            << juce::String (c.address).replace ("\t", "\\t").replace ("\n", "\\n") << " local=" << c.allowHttpLocal;
}

TEST (UrlRulesTest, UpdateListAddressNeedsNoHostList)
{
    EXPECT_TRUE (UpdateChecker::urlAllowedForManifest ("https://updates.example.org/updates/manifest.json", false));
    EXPECT_TRUE (UpdateChecker::urlAllowedForManifest ("https://Updates.Example.org:443/m.json", false));
    EXPECT_FALSE (UpdateChecker::urlAllowedForManifest ("https://updates.example.org:8443/m.json", false));
    EXPECT_FALSE (UpdateChecker::urlAllowedForManifest ("http://updates.example.org/m.json", false));
    EXPECT_FALSE (UpdateChecker::urlAllowedForManifest ("http://127.0.0.1:9000/m.json", false));
    EXPECT_TRUE (UpdateChecker::urlAllowedForManifest ("http://127.0.0.1:9000/m.json", true));
    EXPECT_FALSE (UpdateChecker::urlAllowedForManifest ("https://user@updates.example.org/m.json", false));
}

TEST (UrlRulesTest, OnlyPlainReleasePagesAreHandedToTheBrowser)
{
    struct Case
    {
        const char* page;
        bool expected;
    };

    // The refused rows carry quotes, backticks, $, whitespace, a backslash, userinfo or the DEL
    // byte. An already percent-encoded space passes.
    const Case cases[] = {
        { "https://example.com/releases/2.0?from=app#notes", true },
        { "https://example.com/a%20b", true },
        { "", false },
        { "http://example.com/", false },
        { "https://example.com/\"$(touch x)\"", false },
        { "https://example.com/'x'", false },
        { "https://example.com/`id`", false },
        { "https://example.com/$HOME", false },
        { "https://example.com/a b", false },
        { "https://example.com/a\nb", false },
        { "https://example.com/a\\b", false },
        { "https://user@example.com/", false },
        { "https://example.com/\x7f", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pageSafeToOpen (c.page), c.expected) << c.page;
}

TEST (PlatformTest, KeysGiveTheirWordsAndInstallerNames)
{
    struct Case
    {
        const char *key, *word, *fileName;
    };

    // The key picks the OS word and the installer ending: .pkg for mac, -Setup.exe for Windows and
    // .tar.gz for Linux, each joined to the product name and version with a hyphen.
    const Case cases[] = {
        { "mac-universal", "macOS", "TessalineVocalsDemo-2.1.pkg" },
        { "win-x64", "Windows", "TessalineVocalsDemo-2.1-Setup.exe" },
        { "linux-x64", "Linux", "TessalineVocalsDemo-2.1.tar.gz" },
        // keys outside the table keep the older prefix rule
        { "mac-arm64", "macOS", "TessalineVocalsDemo-2.1.pkg" },
        { "win-arm64", "Windows", "TessalineVocalsDemo-2.1-Setup.exe" },
    };

    for (const auto& c : cases)
    {
        EXPECT_STREQ (platformInfo (c.key).osWord, c.word) << c.key;
        EXPECT_EQ (installerFileName ("TessalineVocalsDemo", "2.1", c.key), juce::String (c.fileName)) << c.key;
    }

#if JUCE_LINUX
    // Checked only in Linux builds, where the running platform key is known ahead of time.
    EXPECT_EQ (thisPlatformKey(), "linux-x64");
#endif
}
