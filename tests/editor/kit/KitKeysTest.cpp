// Kit keys: state records, inks and LEDs per finish, LED and text layout with fonts
// present and missing, pixel snapping at physical scales 1, 1.25 and 2, and the
// foot and select keys' clicks.

#include "editor/kit/WidgetTestKit.h"

#include "editor/kit/FootKey.h"
#include "editor/kit/KitDraw.h"
#include "editor/kit/Palette.h"
#include "editor/kit/SelectKey.h"

#include <gtest/gtest.h>

namespace
{
using briselkit::Draw;
using briselkit::Finish;
using briselkit::State;

// The palette accent. Its perceived brightness is pinned at 0.545 below, so the dark-accent rows
// keep testing white ink.
const juce::Colour accent = brisel::palette().accent;
const juce::Colour lightAccent { 0xffd8ff60 }; // perceived brightness above 0.62

// The same trace label and font set pairing as the header tests, but for the kit's font type.
struct KitFontCase
{
    const char* name;
    briselkit::KitFonts fonts;
};

std::vector<KitFontCase> kitFontCases()
{
    return { { "embedded", briselkit::KitFonts::embedded() }, { "missing", {} } };
}

TEST (KitKeyTest, StateComesFromThePaintArgumentsAndTheEnabledFlag)
{
    const auto fonts = briselkit::KitFonts::embedded();
    briselkit::Key key (fonts, Finish::pearl, "DOUBLE", accent, briselkit::Icon::none, true);
    struct Case
    {
        bool highlighted, down, enabled;
        State expected;
    };
    // Rows show that disabled clears neither hover nor press (last row). stateFor always leaves
    // focused and marked false.
    const Case cases[] = {
        { false, false, true, { false, false, false, false, false } },
        { true, false, true, { true, false, false, false, false } },
        { true, true, true, { true, true, false, false, false } },
        { false, false, false, { false, false, true, false, false } },
        { true, true, false, { true, true, true, false, false } },
    };
    for (const auto& c : cases)
    {
        // One key is reused, so enabled is set on every row.
        key.setEnabled (c.enabled);
        const auto s = key.stateFor (c.highlighted, c.down);
        EXPECT_EQ (s.hovered, c.expected.hovered);
        EXPECT_EQ (s.pressed, c.expected.pressed);
        EXPECT_EQ (s.disabled, c.expected.disabled);
        EXPECT_FALSE (s.focused);
        EXPECT_FALSE (s.marked);
    }

    key.setBounds (360, 558, 92, 28);
    // For a 92 x 28 key, keyArea insets half a unit on each side and one unit on top and bottom.
    EXPECT_EQ (key.keyArea(), juce::Rectangle<float> (0.5f, 1.0f, 91.0f, 26.0f));
    EXPECT_EQ (key.getName(), "DOUBLE");
    EXPECT_EQ (key.getTitle(), "DOUBLE");
    EXPECT_EQ (key.getButtonText(), "DOUBLE");
}

TEST (KitKeyTest, InksAndLedsPerFinishAndState)
{
    // The disabled literal sets only the third field, which the state test above reads as
    // disabled.
    const State normal {}, disabled { false, false, true, false, false };
    const auto& k = briselkit::inks();
    const juce::Colour pearlInk (0xff24262c), onLight (0xff15171b), white (juce::Colours::white);
    const auto unlitPearl = juce::Colours::black.withAlpha (0.22f);
    struct Case
    {
        const char* name;
        Finish finish;
        juce::Colour accentColour;
        bool on;
        State state;
        juce::Colour ink, led;
        bool glow;
    };
    // Rows show that a pearl key with the light accent switches ink and LED to the dark on-light
    // colour. A disabled pearl key shows an unlit LED and 45 %-alpha ink even when on. Glow only
    // appears when a key is on and enabled.
    const Case cases[] = {
        { "pearl off", Finish::pearl, accent, false, normal, pearlInk, unlitPearl, false },
        { "pearl on", Finish::pearl, accent, true, normal, white, white, true },
        { "pearl on, light accent", Finish::pearl, lightAccent, true, normal, onLight, onLight, true },
        { "pearl off, disabled", Finish::pearl, accent, false, disabled, pearlInk.withAlpha (0.45f), unlitPearl,
          false },
        { "pearl on, disabled", Finish::pearl, accent, true, disabled, pearlInk.withAlpha (0.45f), unlitPearl, false },
        { "glass pearl on", Finish::glassPearl, accent, true, normal, white, white, true },
        { "glass pearl off", Finish::glassPearl, accent, false, normal, k.ink, k.inkMuted.withAlpha (0.55f), false },
        { "raised on", Finish::raised, accent, true, normal, k.inkDark, k.inkDark, true },
        { "raised on, disabled", Finish::raised, accent, true, disabled, k.inkMuted, k.inkMuted.withAlpha (0.55f),
          false },
        { "flat on", Finish::flat, accent, true, normal, k.inkDark, k.inkDark, true },
        { "outline off", Finish::outline, accent, false, normal, k.inkSoft, k.inkMuted.withAlpha (0.55f), false },
        { "glass on", Finish::glass, accent, true, normal, k.ink, accent.brighter (0.35f), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (Draw::keyInk (c.finish, c.on, c.state, c.accentColour), c.ink);
        EXPECT_EQ (Draw::ledColour (c.finish, c.on, c.state, c.accentColour), c.led);
        // With the area fixed, glow depends only on the on flag and the state.
        EXPECT_EQ (Draw::ledGeometry ({ 0, 0, 91, 26 }, c.on, c.state).glow, c.glow);
    }
    EXPECT_NEAR (accent.getPerceivedBrightness(), 0.545f, 0.001f);
}

TEST (KitKeyTest, LedColumnSitsLeftOfTheText)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> area;
        juce::Point<float> centre;
        float diameter;
        juce::Rectangle<float> textArea;
    };
    // The LED diameter is 0.22 of the area height (26 gives 5.72, 20 gives 4.4, 10 gives 2.2
    // raised to 4). In the first two rows the text ends 9.1 before the area's right edge: 23.9 +
    // 58.5 = 82.4 against 91.5.
    const Case cases[] = {
        // DOUBLE (92 x 28): column 23.4 wide, LED in the middle of 6.5 .. 23.4 from the left.
        { "double", { 0.5f, 1, 91, 26 }, { 15.45f, 14 }, 5.72f, { 23.9f, 1, 58.5f, 26 } },
        { "low latency", { 0.5f, 1, 119, 26 }, { 15.45f, 14 }, 5.72f, { 23.9f, 1, 86.5f, 26 } },
        // Narrower than its LED column: the text gets nothing rather than a negative width.
        { "narrow", { 0, 0, 10, 20 }, { 7.5f, 10 }, 4.4f, { 10, 0, 0, 20 } },
        // Low keys keep a visible LED of at least 4 pixels.
        { "low", { 0, 0, 60, 10 }, { 5.75f, 5 }, 4.0f, { 9, 0, 47.5f, 10 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto led = Draw::ledGeometry (c.area, false, {});
        EXPECT_NEAR (led.centre.x, c.centre.x, 1e-4);
        EXPECT_NEAR (led.centre.y, c.centre.y, 1e-4);
        EXPECT_NEAR (led.diameter, c.diameter, 1e-4);
        EXPECT_NEAR (led.textArea.getX(), c.textArea.getX(), 1e-4);
        EXPECT_NEAR (led.textArea.getWidth(), c.textArea.getWidth(), 1e-4);
        EXPECT_EQ (led.textArea.getY(), c.textArea.getY());
        EXPECT_EQ (led.textArea.getHeight(), c.textArea.getHeight());
    }
}

TEST (KitKeyTest, TextSizeFollowsTheKeyHeightWithinNineToTwelve)
{
    // The numbers fit 0.42 of the height clamped to 9..12: 10 gives 4.2 raised to 9, 26 gives
    // 10.92, 38 gives 15.96 capped at 12.
    EXPECT_FLOAT_EQ (Draw::textSize ({ 0, 0, 50, 10 }), 9.0f);
    EXPECT_FLOAT_EQ (Draw::textSize ({ 0, 0, 50, 26 }), 10.92f);
    EXPECT_FLOAT_EQ (Draw::textSize ({ 0, 0, 50, 38 }), 12.0f);
}

TEST (KitKeyTest, LinesSplitAroundTheCentreAndShrinkToFit)
{
    for (const auto& f : kitFontCases())
    {
        SCOPED_TRACE (f.name);
        const juce::Rectangle<float> scaleKey (0.5f, 1, 111, 38); // SCALE: 112 x 40
        const auto colour = juce::Colours::white;

        auto lines = Draw::textLayout (f.fonts, "Scale\nharm minor", scaleKey, colour, Draw::textSize (scaleKey));
        ASSERT_EQ (lines.size(), 2u);
        EXPECT_EQ (lines[0].text, "SCALE");
        EXPECT_EQ (lines[1].text, "HARM MINOR");
        // Two lines each shrink one step to 11.04 (12 x 0.92), and each line box adds 2 to that
        // height. They meet at the key's vertical centre, 1 + 38 / 2 = 20, so the first box spans
        // 6.96 to 20.
        const float lineHeight = 12.0f * 0.92f + 2.0f;
        EXPECT_EQ (lines[0].area, juce::Rectangle<float> (0.5f, 20.0f - lineHeight, 111.0f, lineHeight));
        EXPECT_EQ (lines[1].area, juce::Rectangle<float> (0.5f, 20.0f, 111.0f, lineHeight));
        for (const auto& line : lines)
        {
            EXPECT_FLOAT_EQ (line.font.getHeight(), 11.04f);
            EXPECT_FLOAT_EQ (line.font.getExtraKerningFactor(), 0.14f);
            EXPECT_TRUE (line.font.isBold());
            EXPECT_EQ (line.font.getTypefaceName() == "DM Sans", f.fonts.bold != nullptr);
            EXPECT_EQ (line.justification, juce::Justification::centred);
            EXPECT_FALSE (line.halo);
        }

        // Each further line break splits the rest again, a size step smaller.
        lines = Draw::textLayout (f.fonts, "a\nb\nc", scaleKey, colour, 12.0f);
        ASSERT_EQ (lines.size(), 3u);
        EXPECT_FLOAT_EQ (lines[0].font.getHeight(), 12.0f * 0.92f);
        EXPECT_FLOAT_EQ (lines[2].font.getHeight(), 12.0f * 0.92f * 0.92f);

        // Too wide (a key with room for 85 % of the text): shrunk until it fits, with less kerning...
        const float fullWidth = f.fonts.get (true, 12.0f, 0.14f).getStringWidthFloat ("MIXOLYDIAN");
        const juce::Rectangle<float> narrow (0.5f, 1, 0.85f * fullWidth + 8.0f, 38);
        lines = Draw::textLayout (f.fonts, "Mixolydian", narrow, colour, 12.0f);
        ASSERT_EQ (lines.size(), 1u);
        EXPECT_NEAR (lines[0].font.getHeight(), 0.85f * 12.0f, 1e-3);
        EXPECT_FLOAT_EQ (lines[0].font.getExtraKerningFactor(), 0.1f);
        EXPECT_LE (lines[0].font.getStringWidthFloat ("MIXOLYDIAN"), narrow.getWidth() - 8.0f);
        // The long scale name would need more than the 72 % floor on this 87-wide key, so it stops
        // at 8.64 high.
        const juce::Rectangle<float> keyKey (0.5f, 1, 87, 38); // KEY: 88 x 40
        // ...but never below 72 %.
        lines = Draw::textLayout (f.fonts, "Hungarian minor pentatonic", keyKey, colour, 12.0f);
        EXPECT_FLOAT_EQ (lines[0].font.getHeight(), 12.0f * 0.72f);
        // A text that fits keeps its size and kerning.
        lines = Draw::textLayout (f.fonts, "Key", keyKey, colour, 12.0f);
        EXPECT_FLOAT_EQ (lines[0].font.getHeight(), 12.0f);
        EXPECT_FLOAT_EQ (lines[0].font.getExtraKerningFactor(), 0.14f);
        // Text that fits takes the whole key area as its box.
        EXPECT_EQ (lines[0].area, keyKey);
    }
}

TEST (KitKeyTest, BodiesSnapToWholeDevicePixels)
{
    struct Case
    {
        float scale;
        juce::Rectangle<float> snapped;
    };
    const juce::Rectangle<float> area (3.3f, 3.3f, 60.2f, 20.7f);
    // Each of x, y, width and height is rounded in device pixels on its own and divided back. At
    // 1.25: 4.125 becomes 4 (3.2 units), 75.25 becomes 75 (60), 25.875 becomes 26 (20.8). At 2:
    // 6.6 becomes 7 (3.5) and 41.4 becomes 41 (20.5).
    const Case cases[] = { { 1.0f, { 3, 3, 60, 21 } },
                           { 1.25f, { 3.2f, 3.2f, 60, 20.8f } },
                           { 2.0f, { 3.5f, 3.5f, 60, 20.5f } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const auto snapped = Draw::snapToPixels (area, c.scale);
        EXPECT_NEAR (snapped.getX(), c.snapped.getX(), 1e-5);
        EXPECT_NEAR (snapped.getY(), c.snapped.getY(), 1e-5);
        EXPECT_NEAR (snapped.getWidth(), c.snapped.getWidth(), 1e-5);
        EXPECT_NEAR (snapped.getHeight(), c.snapped.getHeight(), 1e-5);
    }
    // Halves go away from zero.
    EXPECT_EQ (Draw::snapToPixels ({ 0.5f, -0.5f, 2.5f, 1.5f }, 1.0f), juce::Rectangle<float> (1, -1, 3, 2));

    // A context scaled below a quarter still snaps to quarter-unit steps.
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    // physicalScale reads the scale from the context's transform; a 0.1 scale is raised to the
    // 0.25 floor.
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (0.1f));
    EXPECT_FLOAT_EQ (Draw::physicalScale (g), 0.25f);
}

// First row (in physical pixels) of a column whose alpha reaches the threshold.
int firstRowOver (const juce::Image& image, int x, int threshold)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y).getAlpha() >= threshold)
            return y;
    // Returns -1 when no row reaches the threshold; callers either assert on it or compare it with
    // an expected row.
    return -1;
}

TEST (KitKeyTest, BodyEdgesAreCrispAtEveryScaleAndAPressLowersTheBodyOnly)
{
    const juce::Rectangle<float> area (3.3f, 3.3f, 60.2f, 20.7f);
    for (const float scale : { 1.0f, 1.25f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto drawBody = [&] (bool pressed)
        {
            // The size is rounded up, so fractional scales keep the body's last partial pixel (the
            // area ends at 63.5, 24).
            juce::Image image (juce::Image::ARGB, (int) std::ceil (70 * scale), (int) std::ceil (30 * scale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            Draw::keyBody (g, Finish::pearl, area, false, { false, pressed, false, false, false }, accent);
            return image;
        };
        const auto image = drawBody (false);
        // Unit 35 lies inside the body's span of 3.3 to 63.5, away from the rounded corners.
        const int column = (int) (35 * scale);
        // The expected top row is the snapped y in device pixels: 3 at scale 1, 4 at 1.25, 7 at 2.
        const int top = juce::roundToInt (Draw::snapToPixels (area, scale).getY() * scale);
        // The top edge row is fully covered and nothing lies above it.
        EXPECT_EQ (firstRowOver (image, column, 1), top);
        EXPECT_GE (image.getPixelAt (column, top).getAlpha(), 250);

        // Pressed: the body is half a unit lower.
        const auto pressed = drawBody (true);
        // Half a unit down, with the 0.49 rounding a half pixel up: 3.99 becomes 4 at scale 1,
        // 5.115 becomes 5 at 1.25, 8.49 becomes 8 at 2.
        EXPECT_EQ (firstRowOver (pressed, column, 250), juce::roundToInt (top + 0.5f * scale + 0.49f));
    }

    // The text stays put when the key goes down.
    const auto fonts = briselkit::KitFonts::embedded();
    tslvkit::SelectKey key (fonts, Finish::pearl, "Key", accent);
    key.setBounds (0, 0, 88, 40);
    key.setValueText ("C#");
    key.setVisible (true);
    // Bounding box of dark, opaque pixels, which on the pearl body are the text ink; it starts
    // from the first such pixel found.
    const auto inkBounds = [&] (juce::Button::ButtonState state)
    {
        key.setState (state);
        const auto image = widget_tests::render (key, 2.0f);
        juce::Rectangle<int> bounds;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.3f && image.getPixelAt (x, y).getAlpha() > 250)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
        return bounds;
    };
    const auto up = inkBounds (juce::Button::buttonOver);
    EXPECT_FALSE (up.isEmpty());
    // Pressed, the text box must match the hovered one pixel for pixel.
    EXPECT_EQ (inkBounds (juce::Button::buttonDown), up);
}

TEST (KitKeyTest, KeysPlacedBetweenPixelsByTheWindowScaleStillDrawOnThePixelGrid)
{
    // The editor's content is scaled as a whole: at 1.25 the DOUBLE key's top (558 units)
    // falls on pixel 697.5.
    const auto fonts = briselkit::KitFonts::embedded();
    juce::Component window, content;
    tslvkit::FootKey key (fonts, Finish::pearl, "Double", "DOUBLE", accent, true);
    window.setBounds (0, 0, 1920, 1200);
    window.addAndMakeVisible (content);
    content.setBounds (0, 0, 960, 600);
    content.addAndMakeVisible (key);
    key.setBounds (360, 558, 92, 28);

    for (const float scale : { 1.0f, 1.25f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        content.setTransform (juce::AffineTransform::scale (scale));
        // pixelGridShift returns a logical offset. At 1.25 the top at 697.5 pixels needs a shift
        // of 0.4 units, under half a device pixel, to land on a whole pixel.
        const auto shift = key.pixelGridShift (scale);
        EXPECT_LT (std::abs (shift.y * scale), 0.5001f);
        EXPECT_NEAR (std::fmod ((558.0f + shift.y) * scale, 1.0f), 0.0f, 1e-3);

        const auto image = widget_tests::render (window, 1.0f);
        // The key's horizontal centre (360 + 46), in window pixels.
        const int column = (int) ((360.0f + 46.0f) * scale);
        const int top = firstRowOver (image, column, 1);
        ASSERT_GE (top, 0);
        EXPECT_GE (image.getPixelAt (column, top).getAlpha(), 250) << "top edge row " << top << " is blurred";
    }
}

TEST (FootKeyTest, LitWhileEnabledDimmedWithAGreyLedWhenDisabled)
{
    const auto fonts = briselkit::KitFonts::embedded();
    tslvkit::FootKey key (fonts, Finish::pearl, "Double", "DOUBLE", accent, true);
    key.setBounds (360, 558, 92, 28);
    key.setVisible (true);
    key.setToggleState (true, juce::dontSendNotification);
    // The LED position for an on key in its default state, taken from the same keyArea the paint
    // uses.
    const auto led = Draw::ledGeometry (key.keyArea(), true, {});
    // Lies inside the body (0.5..91.5 by 1..27), away from the LED.
    const juce::Point<float> onBody (80.0f, 20.0f);

    const auto lit = widget_tests::render (key, 2.0f);
    EXPECT_EQ (widget_tests::pixelAt (lit, led.centre, 2.0f), juce::Colours::white);
    EXPECT_GE (widget_tests::pixelAt (lit, onBody, 2.0f).getAlpha(), 250);

    key.setEnabled (false);
    const auto dim = widget_tests::render (key, 2.0f);
    const auto ledPixel = widget_tests::pixelAt (dim, led.centre, 2.0f);
    const auto bodyPixel = widget_tests::pixelAt (dim, onBody, 2.0f);
    // Body, outer glow and shadow, each at 0.45 of their opacity, over one another.
    EXPECT_NEAR (bodyPixel.getAlpha(), 255.0f * (1.0f - 0.55f * (1.0f - 0.3f * 0.45f) * (1.0f - 0.35f * 0.45f)), 3.0f);
    EXPECT_LT (ledPixel.getBrightness(), bodyPixel.getBrightness()); // a grey dot on the body, not a lit one
    // No glow: just outside the LED the body shows unchanged.
    const auto besideLed = led.centre + juce::Point<float> (led.diameter * 0.85f, 0.0f);
    EXPECT_LE (widget_tests::channelDistance (widget_tests::pixelAt (dim, besideLed, 2.0f),
                                              widget_tests::pixelAt (dim, besideLed + juce::Point<float> (0, 6), 2.0f)),
               12);
}

TEST (SelectKeyTest, ShowsItsLabelOverTheUpperCasedValue)
{
    const auto fonts = briselkit::KitFonts::embedded();
    tslvkit::SelectKey key (fonts, Finish::pearl, "Scale", accent);
    EXPECT_EQ (key.getName(), "Scale");
    EXPECT_EQ (key.getTitle(), "Scale");
    EXPECT_EQ (key.getLabel(), "SCALE");
    EXPECT_EQ (key.getButtonText(), "SCALE"); // one line until the first value arrives
    // Clicking does not flip the toggle state; the key only reports the click.
    EXPECT_FALSE (key.getClickingTogglesState());

    key.setValueText ("Harm minor");
    EXPECT_EQ (key.getButtonText(), "SCALE\nHARM MINOR");
    // Setting the same value again changes nothing; a lower-case value is shown upper-cased.
    key.setValueText ("Harm minor");
    EXPECT_EQ (key.getButtonText(), "SCALE\nHARM MINOR");
    key.setValueText ("c#");
    EXPECT_EQ (key.getButtonText(), "SCALE\nC#");
}

// The flag passed to clickCentre picks a popup press (true) or a plain press (false). A popup
// press never calls onClick, and neither kind of press changes the toggle state.
template <typename KeyType> void checkClicks (KeyType& key)
{
    int clicks = 0, popups = 0;
    key.setBounds (0, 0, 92, 28);
    key.onClick = [&] { ++clicks; };
    widget_tests::OnScreen screen (key);

    screen.clickCentre (true); // no handler: nothing at all
    EXPECT_EQ (clicks, 0);

    key.onPopupClick = [&] { ++popups; };
    screen.clickCentre (true);
    EXPECT_EQ (popups, 1);
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (key.getToggleState());

    screen.clickCentre (false);
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (popups, 1);
    EXPECT_FALSE (key.getToggleState()); // the editor sets the state from the parameter
}

TEST (KitKeyClicksTest, APopupPressNeverTogglesOrOpensTheChoices)
{
    // Skips rather than fails where no display is available for real clicks.
    if (!widget_tests::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const auto fonts = briselkit::KitFonts::embedded();
    {
        SCOPED_TRACE ("foot key");
        tslvkit::FootKey key (fonts, Finish::pearl, "Low Latency", "LOW LATENCY", accent, true);
        EXPECT_EQ (key.getName(), "Low Latency");
        EXPECT_EQ (key.getTitle(), "Low Latency");
        EXPECT_EQ (key.getButtonText(), "LOW LATENCY");
        checkClicks (key);
    }
    {
        SCOPED_TRACE ("select key");
        tslvkit::SelectKey key (fonts, Finish::pearl, "Key", accent);
        checkClicks (key);
    }
}
} // namespace
