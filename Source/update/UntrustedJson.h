#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orlensound::update
{
/** Parses JSON that arrived from outside with juce::JSON, once a walk of our own has read
    the text exactly as JUCE's parser will (its white space, both quote kinds, its escapes,
    its numbers) and found it safe for that parser. Returns a void var when the text is not
    safe or not JSON.

    JUCE's parser recurses once per array or object, reads an integer into 64 bits before
    it looks for a fraction, reads an exponent into an int, and reads one character past
    the end of its text after a lone minus sign. So the walk refuses nesting deeper than
    maxDepth, integer parts longer than 18 digits and a minus sign not followed by a digit,
    and holds exponents longer than four digits at 9999 (the value is zero or infinite
    either way). Only the first array or object is walked: the parser ignores the rest. */
juce::var parseUntrustedJson (const juce::String& text, int maxDepth);

namespace json_detail
{
    /** The text that juce::JSON::parse may be given (with long exponents held), or nothing
        when the text is not safe for it or is not JSON. */
    std::optional<juce::String> safeJsonText (const juce::String& text, int maxDepth);
} // namespace json_detail
} // namespace orlensound::update
