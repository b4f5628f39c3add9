/*
 * Checks JSON text from outside before juce::JSON::parse sees it, and returns a void var when the
 * check fails. JsonWalk reads the text once, forward and without recursion. It keeps open arrays
 * and objects on a vector so nesting is bounded by maxDepth. It refuses what the parser would
 * mishandle and records the byte ranges of overlong exponents. heldText then rewrites those ranges
 * as 9999, and only that text reaches the JUCE parser.
 */
#include "update/UntrustedJson.h"

#include <utility>
#include <vector>

namespace orlensound::update
{
namespace
{
    // The parser reads an integer into 64 bits before it looks for a fraction or exponent.
    constexpr int longestIntegerPart = 18;
    // Exponents beyond this many digits (after leading zeros) are held; 9999 already gives
    // zero or infinity.
    constexpr int longestExponent = 4;

    /** Steps through the text with the same character operations as juce::JSON's parser,
        at the same places, keeping open arrays and objects on a stack of its own. */
    class JsonWalk
    {
    public:
        JsonWalk (const juce::String& textToWalk, int depthLimit) :
            text (textToWalk), at (textToWalk.getCharPointer()), maxDepth (depthLimit)
        {
        }

        // A loop over one flag, with no recursion. memberNext true means a value, or a key and
        // value, or the closing bracket comes next; false means a comma or the closing bracket
        // must come next. The walk ends when the first top-level container closes, and text after
        // it is not read.
        std::optional<juce::String> run()
        {
            skipWhitespace();
            const auto first = *at;
            if (first != '{' && first != '[')
                return std::nullopt; // the parser reads nothing else at the top
            ++at;
            // The top container counts against maxDepth: with maxDepth 1 one array or object is
            // allowed but nothing nested in it, and maxDepth 0 refuses every text.
            if (!open ((char) first))
                return std::nullopt;

            auto memberNext = true;
            while (!containers.empty())
            {
                skipWhitespace();
                const auto inObject = containers.back() == '{';

                if (!memberNext)
                {
                    // After a comma memberNext is set again, and the next pass also takes the
                    // closing bracket, so "[1,]" and "{\"a\":1,}" are walked to the end.
                    if (matchIf (','))
                        memberNext = true;
                    else if (matchIf (inObject ? '}' : ']'))
                        containers.pop_back();
                    else
                        return std::nullopt;
                    continue;
                }

                if (inObject)
                {
                    // In an object a member must start with a double quote or be the closing
                    // brace; single quotes are taken only for values.
                    const auto c = readChar();
                    if (c == '}')
                    {
                        containers.pop_back();
                        memberNext = false;
                        continue;
                    }
                    if (c != '"' || !string ('"'))
                        return std::nullopt;
                    skipWhitespace();
                    if (readChar() != ':')
                        return std::nullopt;
                }
                else if (matchIf (']'))
                {
                    containers.pop_back();
                    memberNext = false;
                    continue;
                }

                const auto depthBefore = containers.size();
                if (!value())
                    return std::nullopt;
                // Example: in "[[1]]" the inner "[" raises the depth from 1 to 2, so memberNext
                // stays true and the inner array's first value is read next.
                memberNext = containers.size() > depthBefore; // a new array or object starts with its members
            }

            return heldText();
        }

    private:
        // The parser's own character operations: juce::CharPointer_UTF8 throughout.
        juce::juce_wchar readChar() { return at.isEmpty() ? 0 : at.getAndAdvance(); }
        void skipWhitespace() { at = at.findEndOfWhitespace(); }

        bool matchIf (char c)
        {
            if (*at != (juce::juce_wchar) c)
                return false;
            ++at;
            return true;
        }

        bool matchString (const char* rest)
        {
            while (*rest != 0)
                if (!matchIf (*rest++))
                    return false;
            return true;
        }

        static bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

        // Refuses once maxDepth containers are open, before pushing, so the stack never holds more
        // than maxDepth entries.
        bool open (char kind)
        {
            if ((int) containers.size() >= maxDepth)
                return false;
            containers.push_back (kind);
            return true;
        }

        bool value()
        {
            skipWhitespace();
            // Kept so the default case can step back and let number() read the first digit itself.
            const auto start = at;

            switch (readChar())
            {
                case '{':
                    return open ('{');
                case '[':
                    return open ('[');
                case '"':
                    return string ('"');
                case '\'':
                    return string ('\'');
                case '-':
                    // The parser takes whatever follows the sign (and its white space) as the
                    // first digit, even the end of the text; only a real digit is let through.
                    skipWhitespace();
                    return number();
                case 't':
                    // Each literal is matched letter by letter after its first; "tru" at the end
                    // of the text fails because the end reads as 0.
                    return matchString ("rue");
                case 'f':
                    return matchString ("alse");
                case 'n':
                    return matchString ("ull");
                default:
                    at = start;
                    return isDigit (*at) && number();
            }
        }

        bool string (juce::juce_wchar quote)
        {
            for (;;)
            {
                auto c = readChar();
                if (c == quote)
                    return true;

                if (c == '\\')
                {
                    c = readChar();
                    if (c == 'u')
                    {
                        c = 0;
                        for (int i = 0; i < 4; ++i)
                        {
                            const auto digit = juce::CharacterFunctions::getHexDigitValue (readChar());
                            if (digit < 0)
                                return false;
                            c = (juce::juce_wchar) ((c << 4) + (juce::juce_wchar) digit);
                        }
                    }
                }

                if (c == 0)
                    return false;
            }
        }

        // The integer part is limited to 18 digits. The fraction is not limited, since only the
        // integer part goes into 64 bits. An exponent takes an optional sign, then leading zeros,
        // which are not counted, then digits. More than four counted digits are recorded in held
        // rather than refused.
        bool number()
        {
            if (!isDigit (*at))
                return false;

            auto integerDigits = 0;
            while (isDigit (*at))
            {
                ++at;
                // Example: a 19-digit integer is refused at its 19th digit, while 18 nines are
                // still below the largest signed 64-bit value, about 9.2e18.
                if (++integerDigits > longestIntegerPart)
                    return false;
            }

            if (*at == '.')
                for (++at; isDigit (*at);)
                    ++at;

            if (*at != 'e' && *at != 'E')
                return true;

            ++at;
            if (*at == '-' || *at == '+')
                ++at;

            // Example: "1e00012345" skips "000", counts five digits in "12345" and holds them;
            // heldText turns the text into "1e009999".
            const auto digitsStart = at;
            while (*at == '0')
                ++at;
            const auto significantStart = at;
            while (isDigit (*at))
                ++at;

            if (at == digitsStart)
                return false; // "1e": the parser stops at the "e", which nothing may follow

            // Offsets are bytes into the UTF-8 text. They are recorded in text order because the
            // walk only moves forward, and heldText relies on that order.
            if (at - significantStart > longestExponent)
                held.emplace_back (offsetOf (significantStart), offsetOf (at));
            return true;
        }

        // Valid because at always points into the same string's buffer that text refers to.
        size_t offsetOf (juce::CharPointer_UTF8 p) const
        {
            return (size_t) (p.getAddress() - text.getCharPointer().getAddress());
        }

        // Copies the bytes between held ranges and writes "9999" in place of each range; with
        // nothing held, the original text is returned as it is.
        juce::String heldText() const
        {
            if (held.empty())
                return text;

            const auto* bytes = text.toRawUTF8();
            juce::MemoryOutputStream out;
            size_t copied = 0;
            for (const auto& [begin, end] : held)
            {
                out.write (bytes + copied, begin - copied);
                out << "9999";
                copied = end;
            }
            // The rest after the last held range, read up to the string's terminating null.
            out << (bytes + copied);
            return out.toUTF8();
        }

        // A reference, so the walk must not outlive the string given to its constructor;
        // safeJsonText creates and uses it within a single call.
        const juce::String& text;
        juce::CharPointer_UTF8 at;
        const int maxDepth;
        std::vector<char> containers;
        std::vector<std::pair<size_t, size_t>> held;
    };
} // namespace

namespace json_detail
{
    std::optional<juce::String> safeJsonText (const juce::String& text, int maxDepth)
    {
        return JsonWalk (text, maxDepth).run();
    }
} // namespace json_detail

juce::var parseUntrustedJson (const juce::String& text, int maxDepth)
{
    // The JUCE parser only sees text the walk accepted, with long exponents already held.
    if (const auto safe = json_detail::safeJsonText (text, maxDepth))
        return juce::JSON::parse (*safe);
    return {};
}
} // namespace orlensound::update
