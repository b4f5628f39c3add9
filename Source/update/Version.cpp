/*
 * Parses, compares and prints dotted numeric versions, and pulls the running system's version out
 * of its name. parse is strict, so every Version it returns holds one to four non-negative parts
 * of at most six digits. compare and toString rely on that.
 */
#include "update/Version.h"

namespace orlensound::update
{
std::optional<Version> Version::parse (const juce::String& text)
{
    // Only one leading "v" is stripped. "vv1" then fails the digits-and-dots check.
    auto rest = text.trim();

    if (rest.startsWithChar ('v') || rest.startsWithChar ('V'))
        rest = rest.substring (1);

    if (rest.isEmpty() || !rest.containsOnly ("0123456789."))
        return std::nullopt;

    // Together with the check above, this ensures every piece between dots holds at least one
    // digit.
    if (rest.startsWithChar ('.') || rest.endsWithChar ('.') || rest.contains (".."))
        return std::nullopt;

    juce::StringArray pieces;
    pieces.addTokens (rest, ".", {});

    if (pieces.size() < 1 || pieces.size() > 4)
        return std::nullopt;

    Version version;

    for (const auto& piece : pieces)
    {
        // Six digits cap a part at 999999, well inside int range for getIntValue.
        if (piece.length() > 6)
            return std::nullopt;

        version.parts.push_back (piece.getIntValue());
    }

    return version;
}

int Version::compare (const Version& other) const
{
    const auto count = std::max (parts.size(), other.parts.size());

    for (size_t i = 0; i < count; ++i)
    {
        // A shorter version is padded with zeros: comparing 1.2 with 1.2.1 reaches index 2 with 0
        // against 1 and returns -1.
        const auto mine = i < parts.size() ? parts[i] : 0;
        const auto theirs = i < other.parts.size() ? other.parts[i] : 0;

        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }

    return 0;
}

juce::String Version::toString() const
{
    juce::StringArray pieces;

    for (auto part : parts)
        pieces.add (juce::String (part));

    // Rebuilt from the numbers, so "v01.2" prints as "1.2".
    return pieces.joinIntoString (".");
}

std::optional<Version> osVersionFromName (const juce::String& systemName)
{
    juce::StringArray pieces;
    pieces.addTokens (systemName, " ", {});

    // Scans from the last piece backwards. The first piece starting with a digit is parsed and
    // returned even if parsing fails, so earlier pieces are never tried.
    for (int i = pieces.size(); --i >= 0;)
        if (juce::CharacterFunctions::isDigit (pieces[i][0]))
            return Version::parse (pieces[i]);

    return std::nullopt;
}

std::optional<Version> thisOsVersion() { return osVersionFromName (juce::SystemStats::getOperatingSystemName()); }
} // namespace orlensound::update
