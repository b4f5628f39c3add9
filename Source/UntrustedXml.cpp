#include "UntrustedXml.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <limits>

namespace tslv
{
namespace
{
    /** Position just after the first occurrence of terminator at or after from, or size. */
    size_t skipPast (const char* text, size_t size, size_t from, const char* terminator)
    {
        const auto length = std::strlen (terminator);
        for (size_t i = from; i + length <= size; ++i)
            if (std::memcmp (text + i, terminator, length) == 0)
                return i + length;
        return size;
    }

    bool startsWith (const char* text, size_t size, size_t at, const char* prefix)
    {
        const auto length = std::strlen (prefix);
        return at + length <= size && std::memcmp (text + at, prefix, length) == 0;
    }
} // namespace

bool xmlNestingWithin (const char* text, size_t size, int maxDepth)
{
    int depth = 0;
    size_t i = 0;
    while (i < size)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsWith (text, size, i, "<!--"))
        {
            i = skipPast (text, size, i + 4, "-->");
        }
        else if (startsWith (text, size, i, "<![CDATA["))
        {
            i = skipPast (text, size, i + 9, "]]>");
        }
        else if (startsWith (text, size, i, "<?"))
        {
            i = skipPast (text, size, i + 2, "?>");
        }
        else if (startsWith (text, size, i, "<!DOCTYPE"))
        {
            // A document type declaration may hold bracketed declarations of its own.
            int brackets = 0;
            for (++i; i < size; ++i)
            {
                if (text[i] == '[' || text[i] == '<')
                    ++brackets;
                else if ((text[i] == ']' || text[i] == '>') && brackets > 0)
                    --brackets;
                else if (text[i] == '>')
                    break;
            }
            ++i;
        }
        else if (startsWith (text, size, i, "</"))
        {
            if (depth > 0)
                --depth;
            i = skipPast (text, size, i + 2, ">");
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values. A tag cut short
            // by another '<' still counts as open.
            char quote = 0;
            bool selfClosing = false;
            for (++i; i < size; ++i)
            {
                const auto c = text[i];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '<')
                {
                    break;
                }
                else if (c == '>')
                {
                    selfClosing = text[i - 1] == '/';
                    ++i;
                    break;
                }
            }

            if (!selfClosing && ++depth > maxDepth)
                return false;
        }
    }
    return true;
}

bool xmlSafeToParse (const char* text, size_t size)
{
    if (text == nullptr)
        return true;
    const auto length = strnlen (text, size);
    if (length > (size_t) std::numeric_limits<int>::max() ||
        !juce::CharPointer_UTF8::isValidString (text, (int) length))
        return false;
    return xmlNestingWithin (text, length);
}

juce::ValueTree treeFromXml (const juce::XmlElement& xml)
{
    juce::ValueTree tree (xml.getTagName());
    for (int i = 0; i < xml.getNumAttributes(); ++i)
    {
        const juce::Identifier name (xml.getAttributeName (i));
        if (!tree.hasProperty (name))
            tree.setProperty (name, xml.getAttributeValue (i), nullptr);
    }
    for (const auto* child : xml.getChildIterator())
        if (!child->isTextElement())
            tree.appendChild (treeFromXml (*child), nullptr);
    return tree;
}
} // namespace tslv
