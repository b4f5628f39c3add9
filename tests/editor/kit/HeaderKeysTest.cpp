// Header keys, the preset field and the header icons: looks per state, text layouts
// with the embedded fonts and without them, and the icon geometry.

#include "editor/kit/WidgetTestKit.h"

#include "editor/kit/DarkKey.h"
#include "editor/kit/HeaderIcons.h"
#include "editor/kit/Palette.h"
#include "editor/kit/PresetField.h"

#include <gtest/gtest.h>

namespace
{
using widget_tests::channelDistance;
using widget_tests::pixelAt;

// Pairs a trace label with a font set, so that each layout test runs once with the embedded fonts
// and once with a default-constructed set.
struct FontCase
{
    const char* name;
    brisel::Fonts fonts;
};

// The "missing" case is a value-initialised Fonts, so its bold pointer is null; the tests then
// expect a typeface other than "DM Sans", and the layout must still come out the same in every
// other respect.
std::vector<FontCase> fontCases() { return { { "embedded", brisel::Fonts::embedded() }, { "missing", {} } }; }

// Bounds of the drawn outline itself (a path's own bounds include curve control points).
juce::Rectangle<float> tightBounds (const juce::Path& path)
{
    // Flattens curves into line segments (tolerance 0.01, identity transform), so the min/max scan
    // below only sees points on the drawn outline.
    juce::PathFlatteningIterator it (path, {}, 0.01f);
    // The start values lie far outside any icon area, so the first segment sets all four edges; a
    // path with no segments would leave them inverted.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    while (it.next())
        for (const auto point : { juce::Point<float> (it.x1, it.y1), juce::Point<float> (it.x2, it.y2) })
        {
            left = juce::jmin (left, point.x);
            right = juce::jmax (right, point.x);
            top = juce::jmin (top, point.y);
            bottom = juce::jmax (bottom, point.y);
        }
    return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
}

// Each row gives the key's lit and enabled flags, the hover and press arguments, and the expected
// body colour, outline flag and ink; the disabled rows show that disabled wins over hover, press
// and lit.
TEST (DarkKeyTest, BodyOutlineAndInkFollowLitHoverPressAndDisabled)
{
    const auto& p = brisel::palette();
    const auto fonts = brisel::Fonts::embedded();
    struct Case
    {
        const char* name;
        bool lit, enabled, highlighted, down;
        juce::Colour body;
        bool outlined;
        juce::Colour ink;
    };
    const Case cases[] = {
        { "normal", false, true, false, false, p.surface, true, p.text },
        { "hover", false, true, true, false, p.surfaceHover, true, p.text },
        { "pressed", false, true, true, true, p.surfaceHover.darker (0.15f), true, p.text },
        { "lit", true, true, false, false, p.text, false, p.textOnLight },
        { "lit pressed", true, true, true, true, p.text.darker (0.15f), false, p.textOnLight },
        { "disabled", false, false, false, false, p.surface.withAlpha (0.6f), true, p.text.withAlpha (0.35f) },
        { "disabled, hovered and down", false, false, true, true, p.surface.withAlpha (0.6f), true,
          p.text.withAlpha (0.35f) },
        // Dark ink on the dim dark body would vanish: a disabled key keeps its light ink even when lit.
        { "disabled and lit", true, false, false, false, p.surface.withAlpha (0.6f), true, p.text.withAlpha (0.35f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh key per row, so that lit and enabled from an earlier row cannot carry over.
        brisel::DarkKey key (fonts, "Menu", brisel::Icon::menu, {});
        key.setBounds (0, 0, 28, 28);
        key.lit = c.lit;
        key.setEnabled (c.enabled);
        const auto look = key.lookFor (c.highlighted, c.down);
        EXPECT_EQ (look.body, c.body);
        EXPECT_EQ (look.outlined, c.outlined);
        EXPECT_EQ (look.ink, c.ink);

        // The paint uses that look: a body pixel beside the icon, and the middle menu line.
        key.setVisible (true);
        // Drives the same highlighted/down flags through the real paint path; down takes priority
        // over hover, as in the table's pressed rows.
        key.setState (c.down ? juce::Button::buttonDown
                             : (c.highlighted ? juce::Button::buttonOver : juce::Button::buttonNormal));
        // Rendered at scale 2 over black. Disabled bodies are 60 % opaque and disabled ink is 35 %
        // opaque, so the expected pixels are composed over black.
        const auto image = widget_tests::render (key, 2.0f, juce::Colours::black);
        const auto body = juce::Colours::black.overlaidWith (c.body);
        // pixelAt takes logical coordinates: (4, 14) is left of the icon, on plain body. The
        // tolerance of 2 per channel absorbs alpha-blend rounding.
        EXPECT_LE (channelDistance (pixelAt (image, { 4.0f, 14.0f }, 2.0f), body), 2);
        // getPixelAt takes physical pixels: (28, 27) on the 56-pixel image is logical (14, 13.5),
        // on the menu's middle line. The ink there is expected over body over black.
        EXPECT_LE (channelDistance (image.getPixelAt (28, 27), body.overlaidWith (c.ink)), 2);
    }
}

TEST (DarkKeyTest, TextKeysSetTheirTextInBold12AndIconKeysHaveNoText)
{
    for (const auto& f : fontCases())
    {
        SCOPED_TRACE (f.name);
        // A text key has no icon and the text "A>B". Its position (748, 6) must not leak into the
        // layout, whose area is local: (0, 0, 44, 28).
        brisel::DarkKey copy (f.fonts, "A>B", brisel::Icon::none, "A>B");
        copy.setBounds (748, 6, 44, 28);
        auto layout = copy.layout();
        ASSERT_EQ (layout.texts.size(), 1u);
        const auto& item = layout.texts[0];
        EXPECT_EQ (item.text, "A>B");
        EXPECT_TRUE (item.font.isBold());
        EXPECT_FLOAT_EQ (item.font.getHeight(), 12.0f);
        EXPECT_FLOAT_EQ (item.font.getExtraKerningFactor(), 0.06f);
        // The typeface is "DM Sans" exactly when the bold embedded font exists; otherwise a
        // fallback face is used, at the same size and kerning.
        EXPECT_EQ (item.font.getTypefaceName() == "DM Sans", f.fonts.bold != nullptr);
        EXPECT_EQ (item.area, juce::Rectangle<float> (0, 0, 44, 28));
        EXPECT_EQ (item.justification, juce::Justification::centred);
        EXPECT_EQ (item.colour, brisel::palette().text);

        // Lighting the key swaps only the text colour, to the dark ink used on a light body.
        copy.lit = true;
        EXPECT_EQ (copy.layout().texts[0].colour, brisel::palette().textOnLight);

        // An icon key with empty text yields no text items. Its name and title still come from the
        // first argument, and it takes no keyboard focus.
        brisel::DarkKey undo (f.fonts, "Undo", brisel::Icon::undo, {});
        undo.setBounds (0, 0, 28, 28);
        EXPECT_TRUE (undo.layout().texts.empty());
        EXPECT_EQ (undo.getName(), "Undo");
        EXPECT_EQ (undo.getTitle(), "Undo");
        EXPECT_FALSE (undo.getWantsKeyboardFocus());
    }
}

// Worked layout for the 216-wide field: the name runs from 12 to 186 - tw, and the tag from 200 -
// tw to 204. The gap between them stays 14 whatever the font makes tw.
TEST (PresetFieldTest, NameEndsBeforeTheTagWhoseWidthDependsOnTheFont)
{
    struct Case
    {
        const char* name;
        const char* tag;
    };
    const Case cases[] = { { "Pop / Radio Tight", "FACTORY" }, { "my vocal", "User" }, { "Untagged", "" } };

    for (const auto& f : fontCases())
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (f.name) + " fonts, tag '" + c.tag + "'");
            brisel::PresetField field (f.fonts);
            field.setBounds (304, 6, 216, 28);
            field.presetName = c.name;
            field.tag = c.tag;
            // Measures the tag the way the layout is expected to: bold, 9 high, kerning 0.18,
            // upper-cased.
            const auto tagFont = f.fonts.get (true, 9.0f, 0.18f);
            const float tw = tagFont.getStringWidthFloat (juce::String (c.tag).toUpperCase());
            // A non-empty tag must measure over 10, so the name-end check depends on real text
            // width. For the empty tag tw is 0 and the name ends at 186.
            if (*c.tag != 0)
            {
                EXPECT_GT (tw, 10.0f);
            }

            const auto layout = field.layout();
            // There are always two items, even when the tag is empty.
            ASSERT_EQ (layout.texts.size(), 2u);
            const auto& name = layout.texts[0];
            const auto& tag = layout.texts[1];
            EXPECT_EQ (name.text, juce::String (c.name).toUpperCase());
            EXPECT_FLOAT_EQ (name.font.getHeight(), 13.0f);
            EXPECT_FLOAT_EQ (name.font.getExtraKerningFactor(), 0.06f);
            EXPECT_FLOAT_EQ (name.area.getX(), 12.0f);
            EXPECT_NEAR (name.area.getRight(), 216.0f - (tw + 30.0f), 1e-4);
            EXPECT_EQ (name.area.getHeight(), 28.0f);
            EXPECT_EQ (name.justification, juce::Justification::centredLeft);
            EXPECT_EQ (name.colour, brisel::palette().text);

            EXPECT_EQ (tag.text, juce::String (c.tag).toUpperCase());
            EXPECT_FLOAT_EQ (tag.font.getHeight(), 9.0f);
            EXPECT_FLOAT_EQ (tag.font.getExtraKerningFactor(), 0.18f);
            // The tag ends 12 from the right edge, mirroring the name's 12 inset on the left.
            EXPECT_NEAR (tag.area.getRight(), 204.0f, 1e-4);
            EXPECT_NEAR (tag.area.getWidth(), tw + 4.0f, 1e-4);
            EXPECT_EQ (tag.justification, juce::Justification::centredRight);
            EXPECT_EQ (tag.colour, brisel::palette().textDim);
        }
}

TEST (PresetFieldTest, LongNamesAreSqueezedAndCutInsideTheirArea)
{
    for (const auto& f : fontCases())
    {
        SCOPED_TRACE (f.name);
        brisel::PresetField field (f.fonts);
        field.setBounds (0, 0, 216, 28);
        field.presetName = "Character / Robot Choir With A Very Long Name Indeed";
        field.tag = "FACTORY";
        const auto layout = field.layout();
        // Rounded because the render below is at scale 1, where units are pixels.
        const int nameRight = juce::roundToInt (layout.texts[0].area.getRight());
        const int tagLeft = juce::roundToInt (layout.texts[1].area.getX());
        // Requires a real gap before checking that the gap stays free of ink.
        ASSERT_GT (tagLeft - nameRight, 6);

        const auto image = widget_tests::render (field, 1.0f, juce::Colours::black);
        // Text is light over the black background, so a column counts as inked when any pixel in
        // rows 6 to 21 is brighter than 0.5.
        const auto inkedColumn = [&] (int x)
        {
            for (int y = 6; y < 22; ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                    return true;
            return false;
        };
        bool nameReachesItsEnd = false;
        // Some ink in the last 24 pixels of the name area shows that the long name fills its area
        // up to its end.
        for (int x = nameRight - 24; x < nameRight; ++x)
            nameReachesItsEnd |= inkedColumn (x);
        EXPECT_TRUE (nameReachesItsEnd);
        // The edge columns are excluded, so anti-aliasing at the area borders does not count; ink
        // anywhere else here would mean the name spilled past its area.
        for (int x = nameRight + 1; x < tagLeft - 1; ++x)
            EXPECT_FALSE (inkedColumn (x)) << "ink between name and tag at x " << x;
    }
}

TEST (HeaderIconsTest, NoneAndUnknownIconsDrawNothing)
{
    // Icon::none and the out-of-range values 10 and -1 must give an empty shape and paint nothing.
    for (const auto icon : { brisel::Icon::none, static_cast<brisel::Icon> (10), static_cast<brisel::Icon> (-1) })
    {
        EXPECT_TRUE (brisel::iconShape (icon, { 0, 0, 18, 18 }).isEmpty());
        // The image is cleared, so any paint at all would raise some pixel's alpha above 0.
        juce::Image image (juce::Image::ARGB, 18, 18, true);
        {
            // The inner scope destroys the Graphics before the pixels are read.
            juce::Graphics g (image);
            brisel::drawIcon (g, icon, { 0, 0, 18, 18 }, juce::Colours::white);
        }
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
    }
}

// Area 36 x 24: the smaller side is 24, so one unit is 4/3. The menu outline is 14 x 10 units
// (about 18.67 x 13.33), centred on (28, 32).
TEST (HeaderIconsTest, TheUnitIsTheSmallerSideOverEighteen)
{
    const juce::Rectangle<float> area (10, 20, 36, 24);
    const float u = 24.0f / 18.0f;
    const auto menu = brisel::iconShape (brisel::Icon::menu, area);
    const auto bounds = tightBounds (menu.stroked);
    EXPECT_NEAR (bounds.getWidth(), 14.0f * u, 1e-4);
    EXPECT_NEAR (bounds.getHeight(), 10.0f * u, 1e-4);
    EXPECT_NEAR (bounds.getCentreX(), area.getCentreX(), 1e-4);
    EXPECT_NEAR (bounds.getCentreY(), area.getCentreY(), 1e-4);
    // Stroke thickness scales with the unit too: menu 1.6u is about 2.13, power 1.9u is about
    // 2.53.
    EXPECT_FLOAT_EQ (menu.thickness, 1.6f * u);
    EXPECT_FLOAT_EQ (brisel::iconShape (brisel::Icon::power, area).thickness, 1.9f * u);
}

TEST (HeaderIconsTest, EveryIconDrawsInsideItsSquareAndMirroredPairsMirror)
{
    const juce::Rectangle<float> area (0, 0, 18, 18);
    for (int i = 1; i <= 9; ++i)
    {
        SCOPED_TRACE (i);
        const auto shape = brisel::iconShape (static_cast<brisel::Icon> (i), area);
        ASSERT_FALSE (shape.isEmpty());
        // The painted reach is the outline grown by half the stroke thickness on every side,
        // joined with any filled part.
        auto reach = tightBounds (shape.stroked).expanded (shape.thickness / 2.0f);
        if (!shape.filled.isEmpty())
            reach = reach.getUnion (tightBounds (shape.filled));
        EXPECT_TRUE (area.expanded (0.01f).contains (reach)) << reach.toString();

        juce::Image image (juce::Image::ARGB, 18, 18, true);
        {
            juce::Graphics g (image);
            brisel::drawIcon (g, static_cast<brisel::Icon> (i), area, juce::Colours::white);
        }
        // More than 20 pixels over half alpha means the icon is visibly drawn, not just a faint
        // edge.
        int inked = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x)
                inked += image.getPixelAt (x, y).getAlpha() > 128;
        EXPECT_GT (inked, 20);
    }

    // Compares only the bounding boxes: a's left edge equals 18 minus b's right edge, with the
    // same top and size, i.e. mirrored about x = 9.
    const auto mirrored = [&] (brisel::Icon a, brisel::Icon b)
    {
        const auto left = tightBounds (brisel::iconShape (a, area).stroked);
        const auto right = tightBounds (brisel::iconShape (b, area).stroked);
        EXPECT_NEAR (left.getX(), 18.0f - right.getRight(), 1e-3);
        EXPECT_NEAR (left.getY(), right.getY(), 1e-3);
        EXPECT_NEAR (left.getWidth(), right.getWidth(), 1e-3);
        EXPECT_NEAR (left.getHeight(), right.getHeight(), 1e-3);
    };
    mirrored (brisel::Icon::undo, brisel::Icon::redo);
    mirrored (brisel::Icon::previous, brisel::Icon::next);
}
} // namespace
