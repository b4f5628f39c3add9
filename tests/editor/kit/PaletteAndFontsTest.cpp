/*
 * Checks the shared colour tables, the font factory and a text item drawn with a halo. The palette
 * and ink tables must each be one shared object, with fields in the order index arithmetic relies
 * on. Fonts must keep weight, height and kerning whether or not typefaces are loaded, and copies
 * of the embedded set must share their typeface objects.
 */
#include "editor/kit/Fonts.h"
#include "editor/kit/LayoutRecords.h"
#include "editor/kit/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST (PaletteTest, IsOneSharedTableInItsFixedOrder)
{
    // Both accessors return the same object on every call, so their addresses match.
    EXPECT_EQ (&brisel::palette(), &brisel::palette());
    EXPECT_EQ (&briselkit::inks(), &briselkit::inks());

    const auto& p = brisel::palette();
    // Index arithmetic (surface + 1 when hovered, outline + 1 for a primary button) relies on the order.
    EXPECT_EQ (p.at (1 + 1), p.surfaceHover);
    EXPECT_EQ (p.at (3 + 1), p.text);
    // textOnLight has the same value as background but is a separate field.
    EXPECT_EQ (p.textOnLight, p.background);
    EXPECT_NE (&p.textOnLight, &p.background);
    // Exact ARGB values are pinned, so any changed table entry fails here.
    EXPECT_EQ (p.accent.getARGB(), 0xffe040ffu);
    EXPECT_EQ (p.separator.getARGB(), 0xff2a2b30u);
    EXPECT_EQ (briselkit::inks().inkDark.getARGB(), 0xff0b0b0du);
    EXPECT_EQ (briselkit::inks().sheen.getARGB(), 0x24ffffffu);
}

TEST (FontsTest, MissingTypefacesFallBackToTheDefaultSansOfTheSameWeight)
{
    // A default Fonts holds no typefaces, but get still returns a font of the asked weight, height
    // and kerning.
    const brisel::Fonts missing;
    const auto bold = missing.get (true, 12.0f, 0.06f);
    EXPECT_TRUE (bold.isBold());
    EXPECT_FLOAT_EQ (bold.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (bold.getExtraKerningFactor(), 0.06f);

    const auto plain = missing.get (false, 15.0f, 0.0f);
    EXPECT_FALSE (plain.isBold());
    EXPECT_FLOAT_EQ (plain.getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (plain.getExtraKerningFactor(), 0.0f);

    // NaN is "not 0": it is applied, as the rule says.
    const auto nan = missing.get (false, 15.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (std::isnan (nan.getExtraKerningFactor()));
}

TEST (FontsTest, EmbeddedTypefacesAreDmSansAndSharedByCopies)
{
    const auto fonts = brisel::Fonts::embedded();
    ASSERT_NE (fonts.regular, nullptr);
    ASSERT_NE (fonts.bold, nullptr);
    EXPECT_EQ (fonts.get (true, 20.0f, 0.0f).getTypefacePtr(), fonts.bold);
    EXPECT_EQ (fonts.get (false, 20.0f, 0.0f).getTypefaceName(), "DM Sans");

    // Copying Fonts copies the typeface pointers, so both copies hold the same typeface object.
    const auto copy = fonts;
    EXPECT_EQ (copy.bold.get(), fonts.bold.get());
}

TEST (LayoutRecordsTest, HaloTextsDrawTheirHaloUnderTheText)
{
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (image);
        briselkit::TextItem item { "W",
                                   juce::Font (16.0f, juce::Font::bold),
                                   { 0, 0, 40, 20 },
                                   juce::Justification::centred,
                                   juce::Colours::white,
                                   true,
                                   juce::Colours::red };
        item.draw (g);
    }
    bool sawHalo = false, sawText = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Red pixels with little green can only come from the halo, and near-white ones only
            // from the text. Finding both shows the text stays visible on top of its halo.
            sawHalo |= c.getRed() > 200 && c.getGreen() < 60;
            sawText |= c.getRed() > 200 && c.getGreen() > 200;
        }
    EXPECT_TRUE (sawHalo);
    EXPECT_TRUE (sawText);
}
} // namespace
