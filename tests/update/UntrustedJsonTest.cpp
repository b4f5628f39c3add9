/*
 * Tests safeJsonText, which walks untrusted JSON text the way the library's parser reads it and
 * either refuses it or returns it with overlong exponents shortened, together with
 * parseUntrustedJson and integerOf. The cases fix the parser's habits the walker must follow:
 * single-quoted strings, 64-bit integer parts, whatever follows a minus sign, trailing commas and
 * stopping after the first value. Text that passes must parse as juce::JSON::parse parses it, and
 * integerOf must turn any var into an int without overflow.
 */
#include "update/UntrustedJson.h"
#include "update/UpdateList.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orlensound::update;
using json_detail::safeJsonText;

namespace
{
// Builds depth opening brackets followed by as many closing ones.
juce::String nested (int depth)
{
    return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
}
} // namespace

TEST (UntrustedJsonTest, WalksStringsAndNumbersAsTheParserDoes)
{
    struct Case
    {
        const char* what;
        juce::String text;
        bool safe;
    };

    // Objects and arrays both count as levels: in the first case the object, its array and the
    // inner array make three, while the second adds a fourth inside the inner object and is
    // refused. The walker accepts at most 18 integer digits, and refuses 19 even where, as here,
    // the value would still fit in 64 bits.
    const Case cases[] = {
        { "brackets inside a string", R"({"a": [[1, 2], {"b": "[[[["}]})", true },
        { "one level too deep", R"({"a": [[1, 2], {"b": [["x"]]}]})", false },
        { "escaped backslash ends the string", R"(["\\", [[]]])", true },
        { "escaped backslash, then too deep", R"(["\\", [[[]]]])", false },
        // The parser also reads single-quoted strings: a double quote inside one opens nothing.
        { "double quote in single quotes", R"({"x": '"', "y": [[[]]]})", false },
        { "single quote in double quotes", R"({"x": "'", "y": [[]]})", true },
        { "escaped single quote", R"({"x": '\'"', "y": [[[]]]})", false },
        { "unicode escape", R"(["\u005b\u005b", [[]]])", true },
        { "broken unicode escape", R"(["\u00g0"])", false },
        { "string left open", R"(["abc)", false },
        // Numbers: the parser reads the integer part into 64 bits first.
        { "18-digit integer", "[123456789012345678]", true },
        { "19-digit integer", "[1234567890123456789]", false },
        { "19 digits hidden after a single-quoted quote", R"({"x": '"', "n": 1234567890123456789012})", false },
        { "long fraction", "[0.12345678901234567890123456789012345678901234567890]", true },
        { "minus, white space, digit", "[- 5]", true },
        // The parser takes whatever follows a minus sign as a digit, past the end of the text too.
        { "minus before a quote", R"([-", [[[[]]]]])", false },
        { "minus at the end", "[-", false },
        { "minus before a closing bracket", "[-]", false },
        { "minus before a bracket, then nesting", "[[-], [[]]]", false },
        { "exponent without digits", "[1e]", false },
        { "literals", "[true, false, null]", true },
        { "misspelt literal", "[tru]", false },
        { "trailing commas, as the parser allows", R"({"a": [1,],})", true },
        { "not an object or array", R"("text")", false },
        { "empty", "", false },
        // The parser stops after the first value; what follows is never read.
        { "text after the value", "{} " + nested (100), true },
    };

    for (const auto& c : cases)
    {
        // 3 is the deepest nesting allowed, so [[[]]] passes and [[[[]]]] does not.
        const auto walked = safeJsonText (c.text, 3);
        EXPECT_EQ (walked.has_value(), c.safe) << c.what;
        // None of these texts has a long exponent, so accepted text must come back unchanged.
        if (walked.has_value())
            EXPECT_EQ (*walked, c.text) << c.what << ": nothing to hold";
    }
}

TEST (UntrustedJsonTest, LongExponentsAreHeldBeforeTheParserSeesThem)
{
    struct Case
    {
        const char* text;
        const char* held;
    };

    // Exponent digits beyond four are replaced by 9999 while leading zeros stay, so
    // "-0000012345678" becomes "-000009999"; exactly four digits, as in 1234, stay, and digits
    // inside strings are never touched.
    const Case cases[] = {
        { "[1e9999999999]", "[1e9999]" },
        { "[1.5E+12345, 2e-0000012345678]", "[1.5E+9999, 2e-000009999]" },
        { "[1e1234, 1e-00001234]", "[1e1234, 1e-00001234]" },
        { R"({"s": "1e99999999999", "n": 3e99999})", R"({"s": "1e99999999999", "n": 3e9999})" },
    };

    for (const auto& c : cases)
    {
        const auto walked = safeJsonText (c.text, 3);
        ASSERT_TRUE (walked.has_value()) << c.text;
        EXPECT_EQ (*walked, c.held);
    }

    // Beyond four digits the value is zero or infinite either way.
    const auto parsed = parseUntrustedJson ("[1e9999999999, -1e9999999999, 1e-9999999999]", 3);
    ASSERT_TRUE (parsed.isArray());
    EXPECT_EQ ((double) parsed[0], std::numeric_limits<double>::infinity());
    EXPECT_EQ ((double) parsed[1], -std::numeric_limits<double>::infinity());
    EXPECT_EQ ((double) parsed[2], 0.0);
}

TEST (UntrustedJsonTest, SafeTextParsesAsTheLibraryParsesIt)
{
    // The samples cover tabs and newlines between tokens, a single-quoted string with an escaped
    // quote, the string escapes, an 18-digit integer and a minus followed by a space.
    const juce::String samples[] = {
        R"({"format": "orlen-update-manifest/1", "payload": "eA==", "signature": "c2ln"})",
        "{ \"a\" :\t[ 1 , -2, 3.25, -0.5e-3, 4E2, true, false, null ] ,\n\"b\": { \"c\": 'single \\' quoted' } }",
        R"({"text": "tab\t, quote \", slash \/, unicode \u00e9\u2026"})",
        R"({"big": 123456789012345678, "neg": - 7})",
    };

    // Comparing the library's text rendering of both results checks values and types together.
    for (const auto& text : samples)
        EXPECT_EQ (juce::JSON::toString (parseUntrustedJson (text, 16)),
                   juce::JSON::toString (juce::JSON::parse (text)))
            << text;
}

TEST (UntrustedJsonTest, NumbersConvertToIntWithoutOverflow)
{
    struct Case
    {
        juce::var value;
        int expected;
    };

    // 4294967297 is 2^32 + 1, so both the int64 and the string form wrap to 1. Doubles truncate
    // toward zero, doubles outside int's range, infinities and NaN give 0, strings give their
    // leading number, and a void var gives 0.
    const Case cases[] = {
        { 1, 1 },
        { juce::var ((juce::int64) 4294967297LL), 1 }, // wraps, as the library's conversion does
        { 1.9, 1 },
        { -1.9, -1 },
        { 1.0e300, 0 },
        { std::numeric_limits<double>::infinity(), 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { 2147483647.0, 2147483647 },
        { "1", 1 },
        { " 1x", 1 },
        { "-2147483648", std::numeric_limits<int>::min() },
        { "4294967297", 1 },
        { true, 1 },
        { juce::var(), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (core_detail::integerOf (c.value), c.expected) << c.value.toString();
}
