/*
 * Builds the one shared palette and ink table as function-local statics on first call, and looks
 * up palette colours by position, clamped to the table.
 */
#include "editor/kit/Palette.h"

namespace brisel
{
const juce::Colour& Palette::at (int index) const noexcept
{
    static_assert (sizeof (Palette) == size * sizeof (juce::Colour), "the palette is a plain table of colours");
    // Out-of-range positions are clamped: −3 returns background and 20 returns separator, the last
    // of the 12 entries.
    return (&background)[juce::jlimit (0, size - 1, index)];
}

const Palette& palette()
{
    static const Palette shared;
    return shared;
}
} // namespace brisel

namespace briselkit
{
const Inks& inks()
{
    static_assert (sizeof (Inks) == Inks::size * sizeof (juce::Colour), "the inks are a plain table of colours");
    static const Inks shared;
    return shared;
}
} // namespace briselkit
