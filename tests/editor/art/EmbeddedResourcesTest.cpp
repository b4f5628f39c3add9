// The embedded resource tables and their lookups: what the editor and the
// notices panel find by resource name and by file name.

#include "editor/art/ResourceFiles.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <array>

namespace
{
using resource_files::editorFile;
using resource_files::noticesFile;

// One row of the generated tables: the identifier the lookups take, and the file name it was made
// from.
struct Entry
{
    const char* resourceName;
    const char* fileName;
};

// The editor looks pictures and fonts up by these file names; the order is
// the order of the generated tables.
constexpr std::array<Entry, 25> expectedTable { {
    { "glowalpha1x_png", "glow-alpha@1x.png" },
    { "glowalpha2x_png", "glow-alpha@2x.png" },
    { "glow1x_jpg", "glow@1x.jpg" },
    { "glow2x_jpg", "glow@2x.jpg" },
    { "scene1x_jpg", "scene@1x.jpg" },
    { "scene2x_jpg", "scene@2x.jpg" },
    { "sparkleleftaalpha1x_png", "sparkle-left-a-alpha@1x.png" },
    { "sparkleleftaalpha2x_png", "sparkle-left-a-alpha@2x.png" },
    { "sparklelefta1x_jpg", "sparkle-left-a@1x.jpg" },
    { "sparklelefta2x_jpg", "sparkle-left-a@2x.jpg" },
    { "sparkleleftbalpha1x_png", "sparkle-left-b-alpha@1x.png" },
    { "sparkleleftbalpha2x_png", "sparkle-left-b-alpha@2x.png" },
    { "sparkleleftb1x_jpg", "sparkle-left-b@1x.jpg" },
    { "sparkleleftb2x_jpg", "sparkle-left-b@2x.jpg" },
    { "sparklerightaalpha1x_png", "sparkle-right-a-alpha@1x.png" },
    { "sparklerightaalpha2x_png", "sparkle-right-a-alpha@2x.png" },
    { "sparklerighta1x_jpg", "sparkle-right-a@1x.jpg" },
    { "sparklerighta2x_jpg", "sparkle-right-a@2x.jpg" },
    { "sparklerightbalpha1x_png", "sparkle-right-b-alpha@1x.png" },
    { "sparklerightbalpha2x_png", "sparkle-right-b-alpha@2x.png" },
    { "sparklerightb1x_jpg", "sparkle-right-b@1x.jpg" },
    { "sparklerightb2x_jpg", "sparkle-right-b@2x.jpg" },
    { "DMSansRegular_ttf", "DMSans-Regular.ttf" },
    { "DMSansBold_ttf", "DMSans-Bold.ttf" },
    { "orlensoundwordmarkwhite_png", "orlen-sound-wordmark-white.png" },
} };

// Resolves a path against the source tree, where the originals of the embedded files are read
// from.
juce::File sourceFile (const char* relativePath)
{
    return juce::File (testing_support::sourceTree().string()).getChildFile (relativePath);
}

TEST (EmbeddedResources, TablesListTheEditorFilesInOrder)
{
    // Entry i must sit at index i in both the name list and the file-name list, and its name must
    // map back to its file name through the lookup.
    ASSERT_EQ (BinaryData::namedResourceListSize, static_cast<int> (expectedTable.size()));
    for (size_t i = 0; i < expectedTable.size(); ++i)
    {
        SCOPED_TRACE (expectedTable[i].fileName);
        EXPECT_STREQ (BinaryData::namedResourceList[i], expectedTable[i].resourceName);
        EXPECT_STREQ (BinaryData::originalFilenames[i], expectedTable[i].fileName);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (expectedTable[i].resourceName),
                      expectedTable[i].fileName);
    }
}

TEST (EmbeddedResources, EveryResourceHoldsItsFileByteForByte)
{
    for (const auto& entry : expectedTable)
    {
        SCOPED_TRACE (entry.fileName);
        // Starting at -1, a size the lookup never wrote would fail the comparison with the file on
        // disk.
        int size = -1;
        const char* data = BinaryData::getNamedResource (entry.resourceName, size);
        ASSERT_NE (data, nullptr);

        const auto file = sourceFile ((juce::String ("Resources/") + entry.fileName).toRawUTF8());
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (file.loadFileAsData (onDisk));
        // Sizes are asserted equal first, so memcmp reads no further than either buffer.
        ASSERT_EQ (static_cast<size_t> (size), onDisk.getSize());
        EXPECT_EQ (std::memcmp (data, onDisk.getData(), onDisk.getSize()), 0);
    }
}

TEST (EmbeddedResources, LookupsFindOnlyExactNames)
{
    struct Miss
    {
        const char* name;
        const char* why;
    };
    // Each miss differs from a real name in one way: the file-name form, letter case, a trailing
    // space, an unknown name, empty, or null.
    const Miss misses[] = {
        { "scene@1x.jpg", "a file name is not a resource name" },
        { "Scene1x_jpg", "resource names are case-sensitive" },
        { "scene1x_jpg ", "no trimming" },
        { "nothing_png", "unknown" },
        { "", "empty" },
        { nullptr, "null" },
    };
    for (const auto& miss : misses)
    {
        SCOPED_TRACE (miss.why);
        // 12345 is a sentinel: every miss must overwrite the size with 0.
        int size = 12345;
        EXPECT_EQ (BinaryData::getNamedResource (miss.name, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    int size = 0;
    // A hit returns the table's own pointer and size, so the pointers compare equal.
    EXPECT_EQ (BinaryData::getNamedResource ("scene1x_jpg", size), BinaryData::scene1x_jpg);
    EXPECT_EQ (size, BinaryData::scene1x_jpgSize);
    // The file-name lookup takes resource names only, so a file name finds nothing.
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("scene@1x.jpg"), nullptr);
}

TEST (EmbeddedResources, LookupByFileNameIsExactAndCaseSensitive)
{
    EXPECT_EQ (editorFile ("scene@1x.jpg").data, BinaryData::scene1x_jpg);
    EXPECT_EQ (editorFile ("DMSans-Bold.ttf").data, BinaryData::DMSansBold_ttf);

    // The near names change case, use the resource identifier, change only the extension's case,
    // ask for a scale that does not exist, or are empty; each must give null data and size 0.
    for (const char* near :
         { "Scene@1x.jpg", "SCENE@1X.JPG", "dmsans-bold.ttf", "scene1x_jpg", "scene@1x.JPG", "scene@3x.jpg", "" })
    {
        SCOPED_TRACE (near);
        const auto found = editorFile (near);
        EXPECT_EQ (found.data, nullptr);
        EXPECT_EQ (found.size, 0);
    }
}

TEST (NoticesText, IsItsOwnResourceFoundByFileName)
{
    // The notices sit in a table of their own with a single entry, which the BinaryData lookup
    // below must not find.
    ASSERT_EQ (OrlenNoticesData::namedResourceListSize, 1);
    EXPECT_STREQ (OrlenNoticesData::namedResourceList[0], "THIRDPARTYNOTICES_txt");
    EXPECT_STREQ (OrlenNoticesData::originalFilenames[0], "THIRD-PARTY-NOTICES.txt");

    const auto text = noticesFile ("THIRD-PARTY-NOTICES.txt");
    ASSERT_NE (text.data, nullptr);
    EXPECT_EQ (text.size, OrlenNoticesData::THIRDPARTYNOTICES_txtSize);
    EXPECT_EQ (noticesFile ("third-party-notices.txt").data, nullptr);

    // 7 is a sentinel the failed lookup must reset to 0; like BinaryData, this table answers to
    // resource names, not file names.
    int size = 7;
    EXPECT_EQ (OrlenNoticesData::getNamedResource ("THIRD-PARTY-NOTICES.txt", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (BinaryData::getNamedResource ("THIRDPARTYNOTICES_txt", size), nullptr);
}

// Title line, paragraph, numbered contents, then one section per entry of the
// contents, each headed by its number, name and licence between two rules.
TEST (NoticesText, HasContentsAndOneRuledSectionPerEntry)
{
    const auto bytes = noticesFile ("THIRD-PARTY-NOTICES.txt");
    ASSERT_NE (bytes.data, nullptr);
    // The bytes must be valid UTF-8 before decoding, and lines must end in LF alone.
    ASSERT_TRUE (juce::CharPointer_UTF8::isValidString (bytes.data, bytes.size));
    const auto text = juce::String::fromUTF8 (bytes.data, bytes.size);
    EXPECT_FALSE (text.containsChar ('\r'));

    juce::StringArray lines;
    lines.addLines (text);
    ASSERT_GT (lines.size(), 10);
    EXPECT_TRUE (lines[0].startsWith ("Corvanth Tessaline Vocal Effect Free Demo"));
    EXPECT_TRUE (lines[0].containsIgnoreCase ("Third-party notices"));

    const int contentsAt = lines.indexOf ("Contents");
    ASSERT_GT (contentsAt, 1);
    juce::StringArray entries;
    // Entries run from the line after Contents up to the first line starting with =, the first
    // rule; blank lines are skipped.
    for (int i = contentsAt + 1; i < lines.size() && !lines[i].startsWith ("="); ++i)
        if (lines[i].trim().isNotEmpty())
            entries.add (lines[i].trim());
    ASSERT_GE (entries.size(), 10);

    // A rule is exactly 78 equals signs, and a heading is any line with a rule directly above and
    // directly below it.
    const juce::String rule = juce::String::repeatedString ("=", 78);
    juce::StringArray headings;
    for (int i = 1; i + 1 < lines.size(); ++i)
        if (lines[i - 1] == rule && lines[i + 1] == rule)
            headings.add (lines[i].trim());
    // The headings must match the contents entries in number and in order.
    EXPECT_EQ (headings, entries);

    // Entries are numbered from 1 in order, so the third must begin with 3, a dot and a space.
    for (int n = 0; n < entries.size(); ++n)
        EXPECT_TRUE (entries[n].startsWith (juce::String (n + 1) + ". ")) << entries[n];

    // A substring match over all the joined entries is enough: each component must appear
    // somewhere in the contents.
    for (const char* component :
         { "JUCE", "VST3 SDK", "Rubber Band Library", "Q DSP library", "infra library", "Monocypher", "libcurl",
           "FreeType", "JPEG", "libpng", "zlib", "Airwindows", "DM Sans" })
        EXPECT_TRUE (entries.joinIntoString ("\n").contains (component)) << component;
}
} // namespace
