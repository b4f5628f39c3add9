/*
 * Tests the preset file helpers on files in a temporary home folder. It covers naming (extension
 * and suggested name), the default folder, and the check that refuses bad files with a message. It
 * also covers save and load through a processor. Each test writes text, calls check, save or load,
 * and compares the result's ok flag and message with the processor's parameters, program,
 * userPresetName and undo stack. Load is expected to be one undo step, to default unreadable
 * values, and to change nothing when it refuses a file.
 */
#include "PresetFile.h"
#include "CoreTestSupport.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

using namespace core_test;

namespace
{
// Display name that the expected default folder path and the refusal messages are built from; if
// it differs from the product's own name, every path and message comparison fails.
const juce::String product ("Corvanth Tessaline Vocal Effect Free Demo");

class PresetFileTest : public ::testing::Test
{
protected:
    // Every file a test touches lies under the temporary home's folder, so paths compare equal to
    // the ones the code under test builds there.
    juce::File file (const juce::String& name) const { return home.folder.getChildFile (name); }

    juce::File write (const juce::String& name, const juce::String& text) const
    {
        auto f = file (name);
        // Written as 8-bit text, not UTF-16, with no byte-order mark and with newline line
        // endings; the UTF-16 case writes its own file.
        f.replaceWithText (text, false, false, "\n");
        return f;
    }

    /** A preset file as this build writes it, with the given PARAM lines. */
    static juce::String presetText (const juce::String& params, const juce::String& rootAttributes = {})
    {
        // The root carries program="3", which the load test expects to become the current program;
        // rootAttributes goes in right after the product attribute, so callers start it with a
        // space.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TessalineVocals program=\"3\" "
               "product=\"TessalineVocals\"" +
               rootAttributes + ">\n" + params + "</TessalineVocals>\n";
    }

    // home is declared before p, so it is constructed first and destroyed after the processor.
    TemporaryHome home;
    TSLVProcessor p;
};
} // namespace

TEST_F (PresetFileTest, WithExtension)
{
    // A short suffix such as .v2 is replaced, and the preset extension is kept in any letter case.
    // A suffix with a hyphen, a bare trailing dot or a 17-character suffix stays part of the name,
    // while a 16-character one (a dot plus the 15 letters a to o) is replaced.
    const std::pair<const char*, const char*> rows[] {
        { "My take", "My take.tessalinevocalspreset" },
        { "take.v2", "take.tessalinevocalspreset" },
        { "take.old-version", "take.old-version.tessalinevocalspreset" },
        { "Take.TESSALINEVOCALSPRESET", "Take.TESSALINEVOCALSPRESET" },
        { "take.", "take..tessalinevocalspreset" },
        { "take.abcdefghijklmnop", "take.abcdefghijklmnop.tessalinevocalspreset" }, // 17 characters with the dot
        { "take.abcdefghijklmno", "take.tessalinevocalspreset" },
    };
    for (const auto& [name, expected] : rows)
        EXPECT_EQ (TSLVPresetFile::withExtension (file (name)), file (expected)) << name;
    EXPECT_EQ (TSLVPresetFile::withExtension (juce::File()), juce::File());
}

TEST_F (PresetFileTest, SuggestedFileName)
{
    // Only the text after the last " / " is kept, characters such as : and ? are dropped, and a
    // name left empty becomes "My preset"; "A / B / Take: 2?" keeps "Take: 2?" and then loses the
    // colon and question mark.
    const std::pair<const char*, const char*> rows[] {
        { "Pitch / Nightcore Lead", "Nightcore Lead" },
        { " / ", "My preset" },
        { "Init", "Init" },
        { "A / B / Take: 2?", "Take 2" },
    };
    for (const auto& [name, expected] : rows)
        EXPECT_EQ (TSLVPresetFile::suggestedFileName (name), juce::String (expected)) << name;
}

TEST_F (PresetFileTest, DefaultFolderIsUnderTheDocumentsFolder)
{
    const auto expected = home.folder.getChildFile ("Documents/Orlen Sound/" + product + "/Presets");
    EXPECT_EQ (TSLVPresetFile::defaultFolder(), expected);
    // defaultFolder only names the folder; ensureDefaultFolder creates it and returns the same
    // path.
    EXPECT_FALSE (expected.exists());
    EXPECT_EQ (TSLVPresetFile::ensureDefaultFolder(), expected);
    EXPECT_TRUE (expected.isDirectory());
}

TEST_F (PresetFileTest, CheckRefusesWithAMessageForEachFault)
{
    const auto validParam = juce::String ("  <PARAM id=\"mix\" value=\"0.5\"/>\n");
    const auto fullText = presetText (validParam);

    // Builds a preset of exactly maxFileSize bytes: the text up to the opening quote of a padding
    // attribute, then fill x characters, then the closing part. With a 100-byte prefix and a
    // 60-byte closing, fill is maxFileSize minus 160.
    juce::String padded = presetText (validParam, " pad=\"");
    const auto closing = juce::String ("\">\n") + validParam + "</TessalineVocals>\n";
    padded = padded.upToLastOccurrenceOf (" pad=\"", true, false);
    const int fill =
        (int) TSLVPresetFile::maxFileSize - (int) padded.getNumBytesAsUTF8() - (int) closing.getNumBytesAsUTF8();
    const auto exactlyOneMiB = padded + juce::String::repeatedString ("x", fill) + closing;
    // The file must sit exactly at the limit in UTF-8 bytes, so that the big case, one space
    // longer, is just past it.
    ASSERT_EQ ((juce::int64) exactlyOneMiB.getNumBytesAsUTF8(), TSLVPresetFile::maxFileSize);

    // Nests 200 PARAM elements inside the root; a file this deep is expected to be refused as
    // damaged even though it also holds a valid PARAM.
    juce::String deep = "<TessalineVocals>";
    for (int i = 0; i < 200; ++i)
        deep << "<PARAM>";
    for (int i = 0; i < 200; ++i)
        deep << "</PARAM>";
    deep << validParam << "</TessalineVocals>";

    // Another product's name is shown, but no more of it than a message box can hold.
    const auto longName = juce::String::repeatedString ("Other Synth ", 75000);
    // The message shows the first 64 characters of the name, followed by an ellipsis only when the
    // name is longer.
    const auto nameOf64 = longName.substring (0, 64);
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    const auto foreign = [&] (const juce::String& name)
    {
        return presetText (validParam, " productName=\"" + name + "\"")
            .replace ("product=\"TessalineVocals\"", "product=\"OtherSynth\"");
    };

    struct Case
    {
        const char* fileName;
        juce::String text;
        juce::String message; // after the quoted file name; empty when accepted
    };
    // Accepted: lower-case and mixed-case extensions, and a file exactly at the size limit.
    // Refused: wrong extension, empty, one byte too large, not XML, truncated, too deep, and a
    // root with no children. Also refused: another product (shown by its display name, cut to 64
    // characters, or by its product attribute when there is none), another root element, and
    // PARAMs none of which yields a number. One number padded with spaces is enough.
    const Case cases[] {
        { "ok.tessalinevocalspreset", fullText, "" },
        { "ok-upper.TessalineVocalsPreset", fullText, "" },
        { "one-mib.tessalinevocalspreset", exactlyOneMiB, "" },
        { "settings.xml", fullText,
          " is not a Corvanth Tessaline Vocal Effect Free Demo preset. Corvanth Tessaline Vocal Effect Free Demo "
          "presets end in .tessalinevocalspreset." },
        { "empty.tessalinevocalspreset", "", " is empty, so it was not loaded." },
        { "big.tessalinevocalspreset", exactlyOneMiB + " ", " is too large to be a preset, so it was not loaded." },
        { "garbage.tessalinevocalspreset", "not xml at all", " is damaged or incomplete, so it was not loaded." },
        { "cut.tessalinevocalspreset", fullText.substring (0, fullText.length() - 12),
          " is damaged or incomplete, so it was not loaded." },
        { "deep.tessalinevocalspreset", deep, " is damaged or incomplete, so it was not loaded." },
        { "self-closed.tessalinevocalspreset", "<TessalineVocals a=\"1\"/>",
          " has no Corvanth Tessaline Vocal Effect Free Demo settings in it, so it was not loaded." },
        { "foreign.tessalinevocalspreset",
          presetText (validParam, " productName=\"Other Synth\"")
              .replace ("product=\"TessalineVocals\"", "product=\"OtherSynth\""),
          " is a preset for Other Synth, so it was not loaded." },
        { "foreign-long.tessalinevocalspreset", foreign (longName),
          " is a preset for " + nameOf64 + ellipsis + ", so it was not loaded." },
        { "foreign-64.tessalinevocalspreset", foreign (nameOf64),
          " is a preset for " + nameOf64 + ", so it was not loaded." },
        { "foreign-bare.tessalinevocalspreset",
          presetText (validParam).replace ("product=\"TessalineVocals\"", "product=\"OtherSynth\""),
          " is a preset for OtherSynth, so it was not loaded." },
        { "other-root.tessalinevocalspreset", "<Something><PARAM id=\"mix\" value=\"1\"/></Something>",
          " is not a Corvanth Tessaline Vocal Effect Free Demo preset, so it was not loaded." },
        { "commas.tessalinevocalspreset",
          presetText ("<PARAM id=\"mix\" value=\"0,5\"/><PARAM id=\"\" value=\"1\"/><PARAM id=\"snap\" value=\" \"/>"),
          " has no Corvanth Tessaline Vocal Effect Free Demo settings in it, so it was not loaded." },
        { "one-good.tessalinevocalspreset",
          presetText ("<PARAM id=\"mix\" value=\"0,5\"/><PARAM id=\"snap\" value=\" 1e-1 \"/>"), "" },
    };

    for (const auto& c : cases)
    {
        const auto f = write (c.fileName, c.text);
        std::unique_ptr<juce::XmlElement> parsed;
        const auto result = TSLVPresetFile::check (f, &parsed);
        const auto& expectedMessage = c.message;
        EXPECT_EQ (result.ok, expectedMessage.isEmpty()) << c.fileName;
        // Every refusal message starts with the file name in double quotes; an accepted file has
        // an empty message, and parsed is filled only then.
        EXPECT_EQ (result.message, expectedMessage.isEmpty()
                                       ? juce::String()
                                       : "\"" + juce::String (c.fileName) + "\"" + expectedMessage)
            << c.fileName;
        EXPECT_EQ (parsed != nullptr, result.ok) << c.fileName;
    }

    // Bytes that are not UTF-8 never reach the parser.
    const auto badUtf8 = file ("bad-utf8.tessalinevocalspreset");
    // The final byte leaves the text invalid as UTF-8; sizeof minus one leaves out the literal's
    // terminating zero.
    const char bytes[] = "<TessalineVocals><PARAM id=\"mix\" value=\"1\"/><x y=\"\xf0";
    badUtf8.replaceWithData (bytes, sizeof (bytes) - 1);
    EXPECT_EQ (TSLVPresetFile::check (badUtf8, nullptr).message,
               "\"bad-utf8.tessalinevocalspreset\" is damaged or incomplete, so it was not loaded.");

    const auto utf16 = file ("utf16.tessalinevocalspreset"); // as some text editors save it
    // Written as UTF-16 with a byte-order mark; check still accepts it.
    utf16.replaceWithText (fullText, true, true, "\n");
    EXPECT_TRUE (TSLVPresetFile::check (utf16, nullptr).ok);

    // A file that does not exist gets its own message rather than the one for an empty file.
    const auto missing = TSLVPresetFile::check (file ("gone.tessalinevocalspreset"), nullptr);
    EXPECT_EQ (missing.message, "\"gone.tessalinevocalspreset\" could not be found.");
}

TEST_F (PresetFileTest, SaveWritesTheFormatAndAFreshInstanceLoadsIt)
{
    hostSets (p, "mix", 0.4f);
    hostSets (p, "pitch", 1.0f);
    hostSets (p, "bypass", 1.0f);
    p.currentProgram = 7;
    p.midiLearn.clearAllMappings(); // mappings never go into preset files

    // Lead.v1 has a short suffix, so the file becomes Lead.tessalinevocalspreset and
    // userPresetName becomes Lead.
    const auto result = TSLVPresetFile::save (p, TSLVPresetFile::defaultFolder().getChildFile ("Lead.v1"));
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (p.userPresetName, "Lead");

    const auto saved = TSLVPresetFile::defaultFolder().getChildFile ("Lead.tessalinevocalspreset");
    const auto text = saved.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const auto xml = juce::parseXML (text);
    // Attributes are compared by position, so their order and their count are both fixed.
    const std::pair<const char*, juce::String> attributes[] {
        { "program", "7" },      { "product", "TessalineVocals" }, { "productName", product },
        { "presetFormat", "1" }, { "presetName", "Lead" },
    };
    ASSERT_EQ (xml->getNumAttributes(), (int) std::size (attributes));
    for (int i = 0; i < xml->getNumAttributes(); ++i)
    {
        EXPECT_EQ (xml->getAttributeName (i), attributes[i].first);
        EXPECT_EQ (xml->getAttributeValue (i), attributes[i].second);
    }
    EXPECT_EQ (xml->getNumChildElements(), 13);
    EXPECT_EQ (xml->getChildByName ("MIDI_MAPPINGS"), nullptr);
    EXPECT_EQ (xml->getChildByName ("COMPARE"), nullptr);

    // A new processor shows what the file alone restores; the bypass set before saving stays at
    // the fresh processor's 0.
    TSLVProcessor fresh;
    const auto loaded = TSLVPresetFile::load (fresh, saved);
    ASSERT_TRUE (loaded.ok) << loaded.message;
    EXPECT_NEAR (plain (fresh, "mix"), 0.4f, 1.0e-6f);
    EXPECT_EQ (plain (fresh, "pitch"), 1.0f);
    EXPECT_EQ (plain (fresh, "bypass"), 0.0f); // presets never touch bypass
    EXPECT_EQ (fresh.getCurrentProgram(), 7);
    EXPECT_EQ (fresh.userPresetName, "Lead");
}

TEST_F (PresetFileTest, SaveFailuresSayWhy)
{
    // A plain file stands where a folder must go, so creating blocker/sub fails and the message
    // names that folder rather than the preset file.
    const auto blocker = write ("blocker", "a file where a folder should be");
    const auto folderFailure = TSLVPresetFile::save (p, blocker.getChildFile ("sub/take"));
    EXPECT_FALSE (folderFailure.ok);
    EXPECT_EQ (folderFailure.message,
               "The folder " + blocker.getChildFile ("sub").getFullPathName() + " could not be created.");

    const auto occupied = file ("Busy.tessalinevocalspreset");
    // Creating a child inside makes the preset's path a folder, so writing the preset there fails
    // with the read-only hint.
    occupied.getChildFile ("inside").create(); // a folder with the preset's name
    const auto writeFailure = TSLVPresetFile::save (p, occupied);
    EXPECT_FALSE (writeFailure.ok);
    EXPECT_EQ (writeFailure.message, "The preset could not be written to " + occupied.getFullPathName() +
                                         ". Check that the folder is not read-only.");

    // An empty File is refused at once, and none of these failures sets userPresetName.
    EXPECT_EQ (TSLVPresetFile::save (p, juce::File()).message, "No file was chosen.");
    EXPECT_TRUE (p.userPresetName.isEmpty());
}

TEST_F (PresetFileTest, LoadIsOneUndoStepAndDefaultsWhatIsMissingOrUnreadable)
{
    hostSets (p, "crush", 0.9f);
    hostSets (p, "snap", 0.2f);
    hostSets (p, "lowLatency", 1.0f);
    hostSets (p, "bypass", 1.0f);
    p.setCurrentProgram (2);
    // The snapshot and undo size taken here let the load be checked as exactly one step that undo
    // reverses in full.
    const auto before = p.undo.capture();
    const auto entries = p.undo.stacks.undo.size();

    const auto f = write ("Odd.tessalinevocalspreset",
                          presetText ("<PARAM id=\"mix\" value=\"0.25\"/>"
                                      "<PARAM id=\"squeak\" value=\"abc\"/>"  // not a number: default, not 0
                                      "<PARAM id=\"shine\" value=\"nan\"/>"   // fails the character test
                                      "<PARAM id=\"crush\" value=\"1e999\"/>" // passes it, but infinite
                                      "<PARAM id=\"input\" value=\"-30\"/>"   // clamped by the range
                                      "<PARAM id=\"bypass\" value=\"0\"/>"));
    // Unreadable values fall back to their defaults (squeak 3.0, shine 0.6, crush 0.35), and so
    // does missing snap (1.0). Input -30 is clamped to -24, bypass stays 1 despite the file's 0,
    // and the program becomes the root's 3.
    const auto result = TSLVPresetFile::load (p, f);
    ASSERT_TRUE (result.ok) << result.message;

    EXPECT_EQ (p.undo.stacks.undo.size(), entries + 1);
    EXPECT_NEAR (plain (p, "mix"), 0.25f, 1.0e-6f);
    EXPECT_FLOAT_EQ (plain (p, "squeak"), 3.0f);
    EXPECT_FLOAT_EQ (plain (p, "shine"), 0.6f);
    EXPECT_FLOAT_EQ (plain (p, "crush"), 0.35f);
    EXPECT_FLOAT_EQ (plain (p, "snap"), 1.0f); // missing
    EXPECT_FLOAT_EQ (plain (p, "input"), -24.0f);
    EXPECT_EQ (plain (p, "bypass"), 1.0f);
    EXPECT_EQ (plain (p, "lowLatency"), 1.0f);
    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_EQ (p.userPresetName, "Odd");

    // One undo takes back parameters, the user preset name and the program number together.
    p.undo.undo();
    EXPECT_TRUE (p.undo.capture().sameAs (before));
    EXPECT_TRUE (p.userPresetName.isEmpty());
    EXPECT_EQ (p.getCurrentProgram(), 2);
}

TEST_F (PresetFileTest, RefusedFilesChangeNothing)
{
    hostSets (p, "mix", 0.3f);
    // The truncated file, with its last five characters dropped, must leave the state and the undo
    // stack untouched.
    const auto before = stateOf (p);
    const auto f =
        write ("Cut.tessalinevocalspreset", presetText ("<PARAM id=\"mix\" value=\"1\"/>").dropLastCharacters (5));
    EXPECT_FALSE (TSLVPresetFile::load (p, f).ok);
    EXPECT_EQ (stateOf (p), before);
    EXPECT_TRUE (p.undo.stacks.undo.empty());

    // loadUserPresetState with another root returns false and records no undo step.
    const auto other = juce::parseXML ("<Something/>");
    EXPECT_FALSE (p.loadUserPresetState (*other, "x"));
    EXPECT_TRUE (p.undo.stacks.undo.empty());
}
