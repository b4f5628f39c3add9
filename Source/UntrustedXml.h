#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace tslv
{
/** Deepest element nesting accepted in XML from outside (states, preset files). Our own
    documents nest three deep; the bound keeps JUCE's recursive parser off deep stacks. */
inline constexpr int maxXmlNesting = 32;

/** True when no element in the text nests deeper than maxDepth. A quick scan meant to
    run before parsing: it never reports less nesting than a parser would build. */
bool xmlNestingWithin (const char* text, size_t size, int maxDepth = maxXmlNesting);

/** True when the bytes up to the first NUL (or size) are valid UTF-8 and nest no deeper
    than maxXmlNesting. Only such text may reach JUCE's parser: it steps over invalid
    UTF-8 past the end of its text, and it recurses once per nested element. */
bool xmlSafeToParse (const char* text, size_t size);

/** Like juce::ValueTree::fromXml, but every attribute becomes one plain text property (the
    first of duplicates wins, as XmlElement reads them) and text elements are skipped, so
    the tree and the XML it came from agree on every value. */
juce::ValueTree treeFromXml (const juce::XmlElement& xml);
} // namespace tslv
