// The LED meter: dots and readout per level, ballistics per push, what a push repaints,
// and the drawn dots.

#include "editor/kit/WidgetTestKit.h"

#include "editor/kit/LedMeter.h"
#include "editor/kit/Palette.h"

#include <gtest/gtest.h>

namespace
{
using Meter = brisel::LedMeter;

// Each test gets a meter with a 120 by 56 size. The dot, row and readout rectangles expected below
// are in its local coordinates, so changing this size changes every expected area.
struct MeterFixture : ::testing::Test
{
    brisel::Fonts fonts = brisel::Fonts::embedded();
    Meter meter { fonts, "IN" };

    void SetUp() override { meter.setBounds (24, 544, 120, 56); }
};

// litDots maps a level to (dB + 48) / 3, rounded half to even and held to 0..16. So -24 dB gives
// 24 / 3 = 8, -6.0206 gives 41.98 / 3 ≈ 13.99 and so 14, and +6 dB would give 18 but stays at 16.
TEST (LedMeterScaleTest, DotsSpanMinus48To0DecibelsAtThreeDecibelsADot)
{
    struct Case
    {
        float db;
        int dots;
    };
    const Case cases[] = {
        { -100.0f, 0 }, { -48.0f, 0 },    { -46.5f, 0 }, // 0.5 dot rounds to even: none
        { -45.0f, 1 },  { -43.5f, 2 },                   // 1.5 rounds to 2
        { -24.0f, 8 },  { -6.0206f, 14 },                // a peak of 0.5: q = 0.8746
        { -4.5f, 14 },                                   // 14.5 rounds to even
        { -1.5f, 16 },  { 0.0f, 16 },     { 6.0f, 16 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Meter::litDots (c.db), c.dots) << c.db << " dB";
}

// Levels of -48.5 dB and below read as minus infinity, while -48.4 dB is still printed. Any other
// level keeps one decimal, so -12.34 dB shows as -12.3 DB.
TEST (LedMeterScaleTest, ReadoutShowsOneDecimalOrMinusInfinityAtTheBottom)
{
    struct Case
    {
        float db;
        const char* text;
    };
    const Case cases[] = { { -100.0f, "-INF DB" },  { -48.5f, "-INF DB" },   { -48.4f, "-48.4 DB" },
                           { -12.34f, "-12.3 DB" }, { -6.0206f, "-6.0 DB" }, { 0.0f, "0.0 DB" },
                           { 3.0f, "3.0 DB" } };
    for (const auto& c : cases)
        EXPECT_EQ (Meter::readout (c.db), c.text) << c.db << " dB";
}

TEST_F (MeterFixture, StartsSilentAndTakesPeaksAtOnce)
{
    EXPECT_EQ (meter.levelL(), -100.0f);
    EXPECT_EQ (meter.displayDb(), -100.0f);
    // texts[1] is the readout, the second of the layout's four texts.
    EXPECT_EQ (meter.layout().texts[1].text, "-INF DB");

    // A push converts each peak with 20·log10, so 1.0 gives 0 dB and 0.5 gives -6.0206 dB. A rise
    // is taken at once, with no attack time.
    meter.push (1.0f, 0.5f, 1.0 / 30.0);
    EXPECT_FLOAT_EQ (meter.levelL(), 0.0f);
    EXPECT_NEAR (meter.levelR(), -6.0206f, 1e-3);
    EXPECT_EQ (Meter::litDots (meter.levelL()), 16);
    EXPECT_EQ (Meter::litDots (meter.levelR()), 14);
    // The display level follows the louder channel, here the left one at 0 dB.
    EXPECT_FLOAT_EQ (meter.displayDb(), 0.0f);

    // Zero, negative and NaN peaks all count as -100 dB: the level falls towards it.
    for (const float silent : { 0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN() })
    {
        Meter fresh (fonts, "OUT");
        fresh.push (silent, silent, 1.0);
        EXPECT_EQ (fresh.levelL(), -100.0f);
        EXPECT_EQ (fresh.levelR(), -100.0f);
    }
}

TEST_F (MeterFixture, FallsTwentySixDecibelsASecondAfterAFullScalePeak)
{
    meter.push (1.0f, 1.0f, 1.0 / 30.0);
    struct Step
    {
        int pushes; // silent pushes at 1/30 s since the peak
        float db;
        int dots;
        const char* text;
    };
    const Step steps[] = {
        { 1, -0.8667f, 16, "-0.9 DB" },  { 10, -8.667f, 13, "-8.7 DB" }, { 28, -24.267f, 8, "-24.3 DB" },
        { 55, -47.667f, 0, "-47.7 DB" }, { 56, -48.533f, 0, "-INF DB" }, { 200, -100.0f, 0, "-INF DB" },
    };
    int pushed = 0;
    for (const auto& step : steps)
    {
        for (; pushed < step.pushes; ++pushed)
            meter.push (0.0f, 0.0f, 1.0 / 30.0);
        SCOPED_TRACE (step.pushes);
        EXPECT_NEAR (meter.levelL(), step.db, 2e-3);
        // Both channels got the same peaks, so they must fall in step and stay equal.
        EXPECT_EQ (meter.levelL(), meter.levelR());
        EXPECT_EQ (Meter::litDots (meter.displayDb()), step.dots);
        EXPECT_EQ (meter.layout().texts[1].text, step.text);
    }
    // 48 dB at 26 dB/s: the last dot goes out after about 1.85 s.
    EXPECT_NEAR (48.0 / 26.0, 1.846, 1e-3);
}

// After 30 pushes at 1/30 s a free fall would reach -26 dB. A held peak of 0.5 keeps the level at
// -6.02 dB instead, and even a longer quarter-second push does not take it lower.
TEST_F (MeterFixture, TheFallStopsAtTheNewPeak)
{
    meter.push (1.0f, 1.0f, 1.0 / 30.0);
    for (int i = 0; i < 30; ++i)
        meter.push (0.5f, 0.5f, 1.0 / 30.0);
    EXPECT_NEAR (meter.levelL(), -6.0206f, 1e-3);
    meter.push (0.5f, 0.5f, 0.25);
    EXPECT_NEAR (meter.levelL(), -6.0206f, 1e-3);
}

// push returns the areas to repaint in the order left row, right row, readout. The expected areas
// fit dots where dot k starts at x 11 + 6.6·k and is 6 wide, rounded out to whole pixels. For
// example, dot 13 spans 96.8 to 102.8 and becomes (96, y, 7, 6).
TEST_F (MeterFixture, APushRepaintsOnlyTheChangedDotsAndTheReadout)
{
    // Rows are centred at 23 (left) and 32 (right) in a 56-high meter; the readout strip is y 41 to 54.
    using Rect = juce::Rectangle<int>;
    struct Step
    {
        const char* name;
        float left, right;
        double seconds;
        std::vector<Rect> areas;
    };
    const Step steps[] = {
        { "both rows light up",
          1.0f,
          1.0f,
          1.0 / 30.0,
          { Rect (11, 20, 105, 6), Rect (11, 29, 105, 6), Rect (0, 41, 120, 13) } },
        { "the same peak again", 1.0f, 1.0f, 1.0 / 30.0, {} },
        { "text changes, dots do not", 0.0f, 0.0f, 1.0 / 30.0, { Rect (0, 41, 120, 13) } },
        // 0.3 s of fall from -0.87 dB: the left row stops at its new peak of -6.02 dB (14 dots: dots 14
        // and 15 go out), the right one falls to -8.67 dB (13 dots: dots 13 to 15 go out).
        { "rows fall by different spans",
          0.5f,
          0.0f,
          0.3,
          { Rect (103, 20, 13, 6), Rect (96, 29, 20, 6), Rect (0, 41, 120, 13) } },
        // Right rises to -7 dB, one dot more; the left row and the readout (-6.0 DB) stay.
        { "one row only", 0.5f, 0.4467f, 0.0, { Rect (96, 29, 7, 6) } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        // An identical second peak changes neither dots nor readout, so nothing is reported. The
        // third step's single silent push only lowers the level to -0.87 dB, still 16 dots, but
        // the readout text turns from 0.0 DB to -0.9 DB.
        const auto repainted = meter.push (step.left, step.right, step.seconds);
        // The count is asserted first so the loop never reads areas past it.
        ASSERT_EQ (repainted.count, (int) step.areas.size());
        for (size_t i = 0; i < step.areas.size(); ++i)
            EXPECT_EQ (repainted.areas[i], step.areas[i]);
    }
}

TEST_F (MeterFixture, TextsWithFontsPresentAndMissing)
{
    for (const bool present : { true, false })
    {
        SCOPED_TRACE (present ? "embedded fonts" : "fonts missing");
        // A default-constructed Fonts carries no typefaces, and the meter must still lay out all
        // four texts with the same sizes, areas and colours.
        const brisel::Fonts used = present ? fonts : brisel::Fonts();
        Meter m (used, "OUT");
        m.setBounds (212, 544, 120, 56);
        // Peaks of 0.25 and 0.1 give -12.04 and -20 dB, and the readout shows the louder one as
        // -12.0 DB.
        m.push (0.25f, 0.1f, 0.0);
        const auto layout = m.layout();
        ASSERT_EQ (layout.texts.size(), 4u);
        const auto& p = brisel::palette();
        struct Expected
        {
            const char* text;
            bool bold;
            float height, kerning;
            juce::Rectangle<float> area;
            juce::Colour colour;
        };
        const Expected expected[] = {
            { "OUT", true, 11.0f, 0.16f, { 0, 2, 120, 14 }, p.text },
            { "-12.0 DB", false, 10.0f, 0.1f, { 0, 41, 120, 13 }, p.textDim },
            { "L", true, 7.5f, 0.0f, { 0, 18, 8, 10 }, p.textDim },
            { "R", true, 7.5f, 0.0f, { 0, 27, 8, 10 }, p.textDim },
        };
        for (size_t i = 0; i < 4; ++i)
        {
            const auto& item = layout.texts[i];
            EXPECT_EQ (item.text, expected[i].text);
            EXPECT_EQ (item.font.isBold(), expected[i].bold);
            EXPECT_FLOAT_EQ (item.font.getHeight(), expected[i].height);
            EXPECT_FLOAT_EQ (item.font.getExtraKerningFactor(), expected[i].kerning);
            EXPECT_EQ (item.font.getTypefaceName() == "DM Sans", present);
            EXPECT_EQ (item.area, expected[i].area);
            EXPECT_EQ (item.colour, expected[i].colour);
        }
    }
}

TEST_F (MeterFixture, DrawsLitDotsInTextWithTheTopOneInAccent)
{
    meter.push (1.0f, 0.5f, 0.0);
    // The meter paints its whole area, and neither it nor its children take mouse clicks.
    EXPECT_TRUE (meter.isOpaque());
    bool clicksOnMeter = true, clicksOnChildren = true;
    meter.getInterceptsMouseClicks (clicksOnMeter, clicksOnChildren);
    EXPECT_FALSE (clicksOnMeter);
    EXPECT_FALSE (clicksOnChildren);
    const auto& p = brisel::palette();
    // Unlit dots are the text colour at 22% over the background, so the expected dim colour is
    // built the same way.
    const auto dim = p.background.overlaidWith (p.text.withAlpha (0.22f));
    // Rendering at 1x and 2x checks that dots land on the same logical points at both scales.
    // pixelAt is given the scale to read those points.
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto image = widget_tests::render (meter, scale);
        // The sampled point is 2 pixels right of and below dotPosition's result for dot k, in the
        // row whose centre rowCentre gives for a 56-high meter.
        const auto dotCentre = [] (int k, int row)
        { return Meter::dotPosition (k, Meter::rowCentre (row, 56.0f)) + juce::Point<float> (2.0f, 2.0f); };
        EXPECT_LE (widget_tests::channelDistance (widget_tests::pixelAt (image, dotCentre (0, 0), scale), p.text), 8);
        EXPECT_LE (widget_tests::channelDistance (widget_tests::pixelAt (image, dotCentre (15, 0), scale), p.accent),
                   8);
        // The right row at -6.02 dB has 14 dots lit, so index 13 is its last lit dot and index 14
        // is unlit.
        EXPECT_LE (widget_tests::channelDistance (widget_tests::pixelAt (image, dotCentre (13, 1), scale), p.text), 8);
        EXPECT_LE (widget_tests::channelDistance (widget_tests::pixelAt (image, dotCentre (14, 1), scale), dim), 8);
        // y 27.5 lies between the left row's band, which ends at 26, and the right row's band,
        // which starts at 29.
        EXPECT_EQ (widget_tests::pixelAt (image, { 60.0f, 27.5f }, scale), p.background); // between the rows
    }
}
} // namespace
