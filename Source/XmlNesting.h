#pragma once

#include <cstddef>

namespace tslv
{
/** Deepest element nesting accepted in XML from outside (states, preset files). Our own
    documents nest three deep; the bound keeps JUCE's recursive parser off deep stacks. */
inline constexpr int maxXmlNesting = 32;

/** True when no element in the text nests deeper than maxDepth. A quick scan meant to
    run before parsing: it never reports less nesting than a parser would build. */
bool xmlNestingWithin (const char* text, size_t size, int maxDepth = maxXmlNesting);
} // namespace tslv
