#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace tslv
{
/** Deepest element nesting accepted in XML from outside (states, preset files). Our own
    documents nest three deep; the bound keeps JUCE's recursive parser off deep stacks. */
inline constexpr int maxXmlNesting = 32;

/** True when the text is one well-formed element (after an optional declaration and
    comments) that nests no deeper than maxDepth: names of ASCII letters, digits and
    "_:.-", quoted attribute values without '<', only the five named entities and numeric
    character references, comments and CDATA in content, no document type declaration.
    JUCE's parser recurses once per element, expands entities into markup and can loop
    on some malformed tags, so text from outside must pass this before it is parsed. */
bool xmlWellFormed (const char* text, size_t size, int maxDepth = maxXmlNesting);

/** True when the bytes up to the first NUL (or size) are valid UTF-8 and well formed as
    above. JUCE's parser also steps over invalid UTF-8 past the end of its text. */
bool xmlSafeToParse (const char* text, size_t size);

/** The number at the start of the text, read as juce::String::getFloatValue reads it, but
    with the exponent held to four digits first: JUCE's reader overflows a signed integer
    on longer ones. Beyond that the value is zero or infinite either way. */
float readFloat (const juce::String& text);

/** Like juce::ValueTree::fromXml, but every attribute becomes one plain text property (the
    first of duplicates wins, as XmlElement reads them) and text elements are skipped, so
    the tree and the XML it came from agree on every value. */
juce::ValueTree treeFromXml (const juce::XmlElement& xml);
} // namespace tslv
