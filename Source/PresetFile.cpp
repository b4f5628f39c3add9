/*
 * Saves and loads user preset files as XML, testing a file in stages before any of it reaches the
 * processor. check runs extension, existence and size tests, reads the bytes through
 * readPresetText (encoding plus tslv::xmlSafeToParse), parses them, confirms the root element
 * really ended, then confirms the product tag and at least one usable PARAM. load hands check's
 * parsed tree to TSLVProcessor::loadUserPresetState, and save stamps the processor's userPresetXml
 * with the product attributes and a name taken from the file. Every failure comes back as a Result
 * carrying a sentence meant for the user.
 */
#include "PresetFile.h"

#include "PluginProcessor.h"
#include "UntrustedXml.h"

#include <cmath>
#include <cstring>

namespace TSLVPresetFile
{
namespace
{
    const juce::String productName ("Corvanth Tessaline Vocal Effect Free Demo");
    const juce::String productTag ("TessalineVocals");

    // Only the file name, not its path, goes into messages, wrapped in double quotes.
    juce::String quoted (const juce::File& file) { return "\"" + file.getFileName() + "\""; }

    /** A name from someone else's file, short enough for a message box. */
    juce::String capped (const juce::String& name)
    {
        // A name longer than 64 characters is cut to 64 and gets one extra character appended, so
        // even a long foreign product name fits in a message.
        constexpr int longestName = 64;
        if (name.length() <= longestName)
            return name;
        return name.substring (0, longestName) + juce::String::charToString ((juce::juce_wchar) 0x2026);
    }

    Result failure (const juce::String& message) { return { false, message }; }

    juce::String damaged (const juce::File& file)
    {
        return quoted (file) + " is damaged or incomplete, so it was not loaded.";
    }

    // Checks only which characters appear, after trimming, not their order: "1-2e" passes here and
    // is left to readFloat.
    bool hasNumberCharactersOnly (const juce::String& text)
    {
        const auto trimmed = text.trim();
        return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE");
    }

    /** The file's text, or nothing when its bytes are not safe to parse. UTF-16 files (with
        a byte order mark) are converted as JUCE reads them; everything else must be UTF-8. */
    std::optional<juce::String> readPresetText (const juce::File& file)
    {
        juce::MemoryBlock data;
        if (!file.loadFileAsData (data))
            return std::nullopt;

        const auto* bytes = static_cast<const char*> (data.getData());
        const auto size = data.getSize();
        // Only a file with a UTF-16 byte order mark skips the UTF-8 test; for the rest, strnlen
        // limits that test to the bytes before the first zero byte.
        const bool utf16 = size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) ||
                                         juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes));
        if (!utf16 && !juce::CharPointer_UTF8::isValidString (bytes, (int) strnlen (bytes, size)))
            return std::nullopt;

        auto text = juce::String::createStringFromData (bytes, (int) size);
        // The converted text is tested again as UTF-8, so a UTF-16 file is checked after
        // conversion; strlen stops at the first zero character.
        const auto* utf8 = text.toRawUTF8();
        if (!tslv::xmlSafeToParse (utf8, std::strlen (utf8)))
            return std::nullopt;
        return text;
    }

    bool hasSettings (const juce::XmlElement& root)
    {
        // One PARAM child with a non-empty id and a number-like value is enough; the value itself
        // is not parsed here.
        for (const auto* param : root.getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id").isNotEmpty() &&
                hasNumberCharactersOnly (param->getStringAttribute ("value")))
                return true;
        return false;
    }
} // namespace

juce::File defaultFolder()
{
    // The Documents folder, then a vendor folder, the product name and Presets; nothing is created
    // on disk here.
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Orlen Sound")
        .getChildFile (productName)
        .getChildFile ("Presets");
}

juce::File ensureDefaultFolder()
{
    const auto folder = defaultFolder();
    // A failed createDirectory is not reported: the folder is returned either way.
    folder.createDirectory();
    return folder;
}

bool hasPresetExtension (const juce::File& file) { return file.getFileExtension().equalsIgnoreCase (extension); }

juce::File withExtension (const juce::File& file)
{
    // An empty File stays empty, which save turns into "No file was chosen."
    if (file == juce::File())
        return {};
    if (hasPresetExtension (file))
        return file;

    const auto ext = file.getFileExtension();
    // A plain extension is a dot followed by 1 to 15 ASCII letters or digits, and it gets
    // replaced; anything else stays part of the name. Example: "Lead.xml" becomes
    // "Lead.tessalinevocalspreset", while "Take 1.5 bright", whose extension ".5 bright" contains
    // a space, becomes "Take 1.5 bright.tessalinevocalspreset".
    const bool plainExtension = ext.length() >= 2 && ext.length() <= 16 &&
                                ext.substring (1).containsOnly ("abcdefghijklmnopqrstuvwxyz"
                                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const auto base = plainExtension ? file.getFileNameWithoutExtension() : file.getFileName();
    return file.getSiblingFile (base + extension);
}

juce::String suggestedFileName (const juce::String& presetName)
{
    // A factory name such as "Pitch / Nightcore Lead" gives "Nightcore Lead"; with several
    // separators only the part after the last one is kept.
    const auto title = presetName.contains (" / ") ? presetName.fromLastOccurrenceOf (" / ", false, false) : presetName;
    const auto legal = juce::File::createLegalFileName (title.trim());
    // A name that is empty, or made only of characters illegal in file names, falls back to "My
    // preset".
    return legal.isEmpty() ? juce::String ("My preset") : legal;
}

std::optional<float> plainValue (const juce::String& text)
{
    // Characters are filtered first, then readFloat parses the trimmed text, and any infinite or
    // NaN result counts as no value.
    if (!hasNumberCharactersOnly (text))
        return std::nullopt;
    const auto value = tslv::readFloat (text.trim());
    if (!std::isfinite (value))
        return std::nullopt;
    return value;
}

Result save (TSLVProcessor& processor, const juce::File& file)
{
    const auto target = withExtension (file);
    if (target == juce::File())
        return failure ("No file was chosen.");

    auto xml = processor.userPresetXml();
    // A null tree means the settings could not be read; nothing is written then.
    if (xml == nullptr)
        return failure ("The settings could not be read.");

    // The preset's name comes from the target file, not from any name the processor held, and it
    // becomes userPresetName only after the write succeeds.
    const auto name = target.getFileNameWithoutExtension();
    xml->setAttribute ("product", productTag);
    xml->setAttribute ("productName", productName);
    xml->setAttribute ("presetFormat", 1);
    xml->setAttribute ("presetName", name);

    const auto folder = target.getParentDirectory();
    // Only a missing folder is created; save does not go through ensureDefaultFolder, so any
    // folder the user picked is used as it is.
    if (!folder.isDirectory() && !folder.createDirectory())
        return failure ("The folder " + folder.getFullPathName() + " could not be created.");

    if (!xml->writeTo (target))
        return failure ("The preset could not be written to " + target.getFullPathName() +
                        ". Check that the folder is not read-only.");

    processor.userPresetName = name;
    return { true, {} };
}

Result check (const juce::File& file, std::unique_ptr<juce::XmlElement>* parsed)
{
    // Tests run from cheapest to dearest: extension, existence and size come before any bytes are
    // read, and parsing comes only after the text passes readPresetText.
    if (!hasPresetExtension (file))
        return failure (quoted (file) + " is not a " + productName + " preset. " + productName + " presets end in " +
                        extension + ".");

    if (!file.existsAsFile())
        return failure (quoted (file) + " could not be found.");

    const auto size = file.getSize();
    // Sizes from 1 up to maxFileSize bytes are accepted; a size of 0 or less is reported as empty.
    if (size <= 0 || size > maxFileSize)
        return failure (quoted (file) + " is " + (size <= 0 ? "empty" : "too large to be a preset") +
                        ", so it was not loaded.");

    // Files are shared between users: the parser only sees text that is safe for it.
    const auto text = readPresetText (file);
    if (!text.has_value())
        return failure (damaged (file));

    auto xml = juce::XmlDocument::parse (*text);
    if (xml == nullptr)
        return failure (damaged (file));

    // The parser recovers an element from a cut-off file; its end tag tells.
    const auto trimmed = text->trimEnd();
    // Example: a file cut off after a PARAM line still parses with its children, but it ends in
    // "/>" rather than the root's end tag, so it is refused; only a root with no children may end
    // in "/>".
    const bool complete = trimmed.endsWith ("</" + xml->getTagName() + ">") ||
                          (xml->getNumChildElements() == 0 && trimmed.endsWith ("/>"));
    if (!complete)
        return failure (damaged (file));

    const auto product = xml->getStringAttribute ("product");
    // The root tag must be the product tag; the product attribute may be absent, but when present
    // it must match as well.
    if (!xml->hasTagName (productTag) || (product.isNotEmpty() && product != productTag))
    {
        // A file for another product is named by its productName attribute, else its product
        // attribute, capped to 64 characters; with neither present, the message only says the file
        // is not a preset for this product.
        auto otherName = xml->getStringAttribute ("productName");
        if (otherName.isEmpty())
            otherName = product;
        otherName = capped (otherName);
        return failure (quoted (file) + " is " +
                        (otherName.isNotEmpty() ? "a preset for " + otherName : "not a " + productName + " preset") +
                        ", so it was not loaded.");
    }

    if (!hasSettings (*xml))
        return failure (quoted (file) + " has no " + productName + " settings in it, so it was not loaded.");

    // parsed may be null when only the verdict is wanted.
    if (parsed != nullptr)
        *parsed = std::move (xml);
    return { true, {} };
}

Result load (TSLVProcessor& processor, const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> xml;
    auto result = check (file, &xml);
    if (!result.ok)
        return result;

    // check has already passed, so a false here means the processor refused the tree; the preset
    // is named after the file without its extension.
    if (!processor.loadUserPresetState (*xml, file.getFileNameWithoutExtension()))
        return failure (quoted (file) + " is not a " + productName + " preset, so it was not loaded.");
    return result;
}
} // namespace TSLVPresetFile
