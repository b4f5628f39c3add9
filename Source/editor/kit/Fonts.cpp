/*
 * Builds fonts from two typefaces loaded from embedded font files, falling back to the platform
 * font of the same weight when a typeface is missing. Both font structs go through fontFrom, so
 * they follow the same rule; KitFonts takes its typefaces from Fonts::embedded.
 */
#include "editor/kit/Fonts.h"

#include "editor/art/EmbeddedResources.h"

namespace
{
juce::Font fontFrom (const juce::Typeface::Ptr& typeface, bool isBold, float height, float kerning)
{
    // With a typeface, the weight comes from the face itself, so isBold only matters for the
    // fallback.
    juce::Font font = typeface != nullptr ? juce::Font (typeface).withHeight (height)
                                          : juce::Font (height, isBold ? juce::Font::bold : juce::Font::plain);
    // Written as "not equal" so that a NaN factor counts as a change, as callers expect.
    if (!(kerning == 0.0f))
        return font.withExtraKerningFactor (kerning);
    return font;
}

juce::Typeface::Ptr embeddedTypeface (const char* fileName)
{
    const auto bytes = brisel::resources::editorFile (fileName);
    // A missing or empty resource yields null, which fontFrom turns into the fallback font.
    if (bytes.data == nullptr || bytes.size <= 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (bytes.data, static_cast<size_t> (bytes.size));
}
} // namespace

namespace brisel
{
juce::Font Fonts::get (bool isBold, float height, float kerning) const
{
    return fontFrom (isBold ? bold : regular, isBold, height, kerning);
}

Fonts Fonts::embedded() { return { embeddedTypeface ("DMSans-Regular.ttf"), embeddedTypeface ("DMSans-Bold.ttf") }; }
} // namespace brisel

namespace briselkit
{
juce::Font KitFonts::get (bool isBold, float height, float kerning) const
{
    return fontFrom (isBold ? bold : regular, isBold, height, kerning);
}

KitFonts KitFonts::embedded()
{
    const auto fonts = brisel::Fonts::embedded();
    return { fonts.regular, fonts.bold };
}
} // namespace briselkit
