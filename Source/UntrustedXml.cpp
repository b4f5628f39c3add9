/*
 * Checks text from outside in one pass before juce::XmlDocument sees it, and reads numbers and XML
 * into JUCE types. xmlSafeToParse requires valid UTF-8 up to the first zero byte and then runs
 * WellFormedness over it. That allows an optional XML declaration, comments and white space,
 * exactly one root element and nothing after it. Nesting deeper than maxDepth fails, as do DOCTYPE
 * and other declarations or processing instructions, unknown entities and mismatched end tags.
 * readFloat limits long exponents before JUCE's number reader sees them, and treeFromXml copies an
 * element into a ValueTree.
 */
#include "UntrustedXml.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <limits>

namespace tslv
{
namespace
{
    /** Walks the bytes once, keeping open elements on a stack of its own rather than recursing. */
    class WellFormedness
    {
    public:
        WellFormedness (const char* t, size_t n, int depth) : text (t), size (n), maxDepth (depth) {}

        bool check()
        {
            skipSpace();
            // The declaration's contents are skipped, not checked; any other "<?" is refused by
            // element().
            if (startsWith ("<?xml") && !skipPast ("?>"))
                return false;
            if (!skipMisc())
                return false;
            if (!element())
                return false;
            // Anything after the root except white space and comments, including a second root
            // element, fails.
            return skipMisc() && at == size;
        }

    private:
        bool element()
        {
            // Each open element is stored as its name's offset and length in the text, so its end
            // tag can be matched without copying the name.
            std::vector<std::pair<size_t, size_t>> open;
            for (;;)
            {
                // Declarations such as DOCTYPE, and processing instructions, are refused wherever
                // a tag is expected.
                if (!startsWith ("<") || startsWith ("</") || startsWith ("<!") || startsWith ("<?"))
                    return false;
                ++at;
                const auto nameStart = at;
                if (!name())
                    return false;
                const auto nameLength = at - nameStart;

                bool selfClosing = false;
                for (;;)
                {
                    // Attributes must be set off from the name and from each other by white space:
                    // "<a x='1'y='2'>" fails.
                    const bool spaced = skipSpace();
                    if (startsWith ("/>"))
                    {
                        at += 2;
                        selfClosing = true;
                        break;
                    }
                    if (startsWith (">"))
                    {
                        ++at;
                        break;
                    }
                    if (!spaced || !attribute())
                        return false;
                }

                if (!selfClosing)
                {
                    open.emplace_back (nameStart, nameLength);
                    // Only open elements count towards the depth, so a self-closing element one
                    // level past maxDepth still passes.
                    if ((int) open.size() > maxDepth)
                        return false;
                }

                // Content up to the next child element, or closing tags.
                for (;;)
                {
                    // An empty stack means the root has just closed, or was self-closing, so the
                    // whole element is done.
                    if (open.empty())
                        return true;
                    if (!content())
                        return false;
                    // A '<' that does not begin an end tag begins a child element, which the outer
                    // loop reads.
                    if (!startsWith ("</"))
                        break; // another child element
                    at += 2;
                    const auto [expectedStart, expectedLength] = open.back();
                    const auto closeStart = at;
                    // The end tag must repeat the open name byte for byte; white space is allowed
                    // only before its '>'.
                    if (!name() || at - closeStart != expectedLength ||
                        std::memcmp (text + closeStart, text + expectedStart, expectedLength) != 0)
                        return false;
                    skipSpace();
                    if (!startsWith (">"))
                        return false;
                    ++at;
                    open.pop_back();
                }
            }
        }

        /** Text, entities, comments and CDATA, up to the next '<' of a tag. */
        bool content()
        {
            while (at < size)
            {
                if (startsWith ("<!--"))
                {
                    if (!comment())
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    at += 9;
                    if (!skipPast ("]]>"))
                        return false;
                }
                else if (text[at] == '<')
                {
                    return true;
                }
                else if (text[at] == '&')
                {
                    if (!entity())
                        return false;
                }
                else
                {
                    ++at;
                }
            }
            // content() runs only while an element is open, so reaching the end of the text means
            // an end tag is missing.
            return false; // ended inside an element
        }

        bool attribute()
        {
            if (!name())
                return false;
            skipSpace();
            if (!startsWith ("="))
                return false;
            ++at;
            skipSpace();
            if (at >= size || (text[at] != '"' && text[at] != '\''))
                return false;
            const auto quote = text[at++];
            while (at < size && text[at] != quote)
            {
                // A raw '<' inside an attribute value is refused.
                if (text[at] == '<')
                    return false;
                if (text[at] == '&')
                {
                    if (!entity())
                        return false;
                }
                else
                {
                    ++at;
                }
            }
            if (at >= size)
                return false;
            ++at;
            return true;
        }

        bool entity()
        {
            // Only the five predefined named entities are accepted; any other name, such as
            // "&nbsp;", fails.
            for (const char* named : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
            {
                if (startsWith (named))
                {
                    at += std::strlen (named);
                    return true;
                }
            }
            if (!startsWith ("&#"))
                return false;
            at += 2;
            const bool hex = at < size && (text[at] == 'x' || text[at] == 'X');
            if (hex)
                ++at;
            const auto digitsStart = at;
            // At most 8 digits are read, and the next character must be ';'. Example:
            // "&#123456789;" stops after 8 digits at the final '9' and fails; the code point's
            // value is not checked.
            while (at < size && at - digitsStart < 8 &&
                   (hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[at]) >= 0
                        : (text[at] >= '0' && text[at] <= '9')))
                ++at;
            if (at == digitsStart || at >= size || text[at] != ';')
                return false;
            ++at;
            return true;
        }

        bool name()
        {
            const auto start = at;
            // A name is any run of ASCII letters, digits, '_', ':', '.' and '-', including one
            // that starts with a digit; a non-ASCII name fails.
            while (at < size && isNameChar (text[at]))
                ++at;
            return at > start;
        }

        static bool isNameChar (char c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
                   c == '.' || c == '-';
        }

        bool comment()
        {
            at += 4;
            return skipPast ("-->");
        }

        /** White space and comments outside the root element. */
        bool skipMisc()
        {
            for (;;)
            {
                skipSpace();
                if (!startsWith ("<!--"))
                    return true;
                if (!comment())
                    return false;
            }
        }

        bool skipSpace()
        {
            const auto start = at;
            while (at < size && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
                ++at;
            return at > start;
        }

        bool skipPast (const char* terminator)
        {
            const auto length = std::strlen (terminator);
            for (; at + length <= size; ++at)
            {
                if (std::memcmp (text + at, terminator, length) == 0)
                {
                    at += length;
                    return true;
                }
            }
            // On failure, at moves to the end, so every later test sees no text left.
            at = size;
            return false;
        }

        bool startsWith (const char* prefix) const
        {
            const auto length = std::strlen (prefix);
            return at + length <= size && std::memcmp (text + at, prefix, length) == 0;
        }

        const char* text;
        size_t size;
        int maxDepth;
        size_t at = 0;
    };
} // namespace

bool xmlWellFormed (const char* text, size_t size, int maxDepth)
{
    // A null text is refused rather than read.
    return text != nullptr && WellFormedness (text, size, maxDepth).check();
}

bool xmlSafeToParse (const char* text, size_t size)
{
    if (text == nullptr)
        return false;
    // Only the bytes before the first zero byte are measured and checked; the int limit is the
    // largest length isValidString can take.
    const auto length = strnlen (text, size);
    if (length > (size_t) std::numeric_limits<int>::max() ||
        !juce::CharPointer_UTF8::isValidString (text, (int) length))
        return false;
    return xmlWellFormed (text, length);
}

// Reads a float as JUCE does, except that an exponent with more than four digits after its leading
// zeros is replaced before reading.
float readFloat (const juce::String& text)
{
    // Start past the white space that JUCE's reader skips (any that juce_wchar counts as
    // such), so the exponent found here is the one it reads.
    const auto* c = text.getCharPointer().findEndOfWhitespace().getAddress();
    const auto isDigit = [] (char ch) { return ch >= '0' && ch <= '9'; };

    size_t i = 0;
    if (c[i] == '+' || c[i] == '-')
        ++i;
    while (isDigit (c[i]))
        ++i;
    if (c[i] == '.')
        for (++i; isDigit (c[i]); ++i)
        {
        }
    if (c[i] != 'e' && c[i] != 'E')
        return text.getFloatValue();

    ++i;
    if (c[i] == '+' || c[i] == '-')
        ++i;
    // Leading zeros of the exponent do not count towards its length.
    while (c[i] == '0')
        ++i;
    auto end = i;
    while (isDigit (c[end]))
        ++end;
    if (end - i <= 4)
        return text.getFloatValue();
    // The text up to and including those zeros is kept, the digits become 9999, and anything after
    // them is dropped. Example: "2e-00123456" is read as "2e-009999".
    return (juce::String (juce::CharPointer_UTF8 (c), i) + "9999").getFloatValue();
}

juce::ValueTree treeFromXml (const juce::XmlElement& xml)
{
    juce::ValueTree tree (xml.getTagName());
    for (int i = 0; i < xml.getNumAttributes(); ++i)
    {
        const juce::Identifier name (xml.getAttributeName (i));
        // When an attribute name appears twice, the first value is kept.
        if (!tree.hasProperty (name))
            tree.setProperty (name, xml.getAttributeValue (i), nullptr);
    }
    for (const auto* child : xml.getChildIterator())
        if (!child->isTextElement())
            tree.appendChild (treeFromXml (*child), nullptr);
    return tree;
}
} // namespace tslv
