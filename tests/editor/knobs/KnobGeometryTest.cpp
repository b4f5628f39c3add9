// Knob geometry and placement: the numbers every knob is drawn from, the bounds
// a knob takes in the editor's base layout and where it takes the mouse.

#include "editor/knobs/KnobGeometry.h"
#include "editor/kit/Palette.h"
#include "editor/knobs/KitKnob.h"

#include <gtest/gtest.h>

namespace
{
using briselkit::Finish;
using briselkit::KnobGeometry;
using briselkit::KnobSize;

// Every finish the geometry tests cover; the loops below run each check over all six of them.
constexpr Finish allFinishes[] = { Finish::raised, Finish::flat,  Finish::outline,
                                   Finish::glass,  Finish::pearl, Finish::glassPearl };

// Pins exact pearl numbers at the editor's three sizes, as drawn. In the table the glow is twice
// the arc width at 150 px (7.5 = 2 × 3.75) and at 64 px (4 = 2 × 2), and zero at 22 px. The shadow
// is a tenth of the size at 150 and 64 (15 and 6.4) but 3 at 22.
TEST (KnobGeometryTest, PearlAtTheEditorsThreeSizes)
{
    struct Case
    {
        float size;
        KnobSize knobSize;
        float arcWidth, glowWidth, arcRadius, bodyRadius, pointerWidth, shadowSize;
    };
    const Case cases[] = {
        { 150.0f, KnobSize::large, 3.75f, 7.5f, 70.3125f, 60.9375f, 2.8125f, 15.0f },
        { 64.0f, KnobSize::medium, 2.0f, 4.0f, 29.8f, 25.024f, 1.5f, 6.4f },
        { 22.0f, KnobSize::small, 2.0f, 0.0f, 9.5f, 6.5f, 1.5f, 3.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        const auto g = KnobGeometry::make (Finish::pearl, c.size, c.knobSize);
        EXPECT_FLOAT_EQ (g.size, c.size);
        EXPECT_NEAR (g.arcWidth, c.arcWidth, 1e-4);
        // For pearl the unfilled track is as wide as the value arc.
        EXPECT_NEAR (g.trackWidth, c.arcWidth, 1e-4);
        EXPECT_NEAR (g.glowWidth, c.glowWidth, 1e-4);
        EXPECT_NEAR (g.arcRadius, c.arcRadius, 1e-4);
        EXPECT_NEAR (g.bodyRadius, c.bodyRadius, 1e-4);
        EXPECT_NEAR (g.pointerWidth, c.pointerWidth, 1e-4);
        EXPECT_NEAR (g.shadowSize, c.shadowSize, 1e-4);
        // Pearl shows its value with a line pointer whose ends stay at the same fractions at every
        // size, so it has neither a dot nor a window.
        EXPECT_FLOAT_EQ (g.pointerFrom, 0.72f);
        EXPECT_FLOAT_EQ (g.pointerTo, 0.91f);
        EXPECT_EQ (g.dotRadius, 0.0f);
        EXPECT_EQ (g.windowRadius, 0.0f);
    }
}

// Invariants for all 18 finish and size pairs. Each must hold for any new finish or any change of
// proportions.
TEST (KnobGeometryTest, EveryFinishFitsItsArcAndBodyInsideTheDial)
{
    const std::pair<float, KnobSize> sizes[] = { { 150.0f, KnobSize::large },
                                                 { 64.0f, KnobSize::medium },
                                                 { 22.0f, KnobSize::small } };
    for (auto finish : allFinishes)
        for (auto [size, knobSize] : sizes)
        {
            SCOPED_TRACE (juce::String ((int) finish) + " at " + juce::String (size));
            const auto g = KnobGeometry::make (finish, size, knobSize);
            EXPECT_GT (g.arcWidth, 0.0f);
            EXPECT_GT (g.bodyRadius, 0.0f);
            // The outer edge of the wider of arc and track stays inside half the dial, with 1e-4
            // for float rounding. Large pearl: 70.3125 + 3.75 / 2 = 72.1875 ≤ 75.
            EXPECT_LE (g.arcRadius + std::max (g.arcWidth, g.trackWidth) / 2.0f, size / 2.0f + 1e-4f);
            EXPECT_LE (g.bodyRadius, size / 2.0f);
            // Comparing two booleans makes this both ways: a glow of zero exactly for small knobs
            // and glass pearl, and a positive one everywhere else.
            EXPECT_EQ (g.glowWidth == 0.0f, knobSize == KnobSize::small || finish == Finish::glassPearl);
            // A knob shows its value with a line pointer or with a dot.
            EXPECT_TRUE ((g.pointerWidth > 0.0f) != (g.dotRadius > 0.0f) || finish == Finish::glassPearl);
            // Glass pearl is measured by its window, every other finish by its body. Either must
            // clear the inner edge of the arc: large pearl 60.9375 < 70.3125 − 1.875 = 68.4375.
            const float inside = finish == Finish::glassPearl ? g.windowRadius : g.bodyRadius;
            EXPECT_LT (inside, g.arcRadius - std::max (g.arcWidth, g.trackWidth) / 2.0f);
        }
}

// 9 names no enumerator, yet make must still return the requested size and zero for every other
// measure rather than garbage.
TEST (KnobGeometryTest, AnUnknownFinishLeavesEverythingButTheSizeAtZero)
{
    const auto g = KnobGeometry::make (static_cast<Finish> (9), 150.0f, KnobSize::large);
    EXPECT_EQ (g.size, 150.0f);
    for (float v : { g.arcRadius, g.trackWidth, g.arcWidth, g.glowWidth, g.bodyRadius, g.pointerFrom, g.pointerTo,
                     g.pointerWidth, g.dotRadius, g.shadowSize, g.windowRadius })
        EXPECT_EQ (v, 0.0f);
}

// Each knob's bounds are its own dial centre subtracted from the editor centre. Pitch: (168 − 115,
// 318 − 103) = (53, 215). Mix: (178 − 31, 572 − 27) = (147, 545).
TEST (KnobBoundsTest, KnobsPlaceThemselvesAroundTheirDialCentre)
{
    const auto fonts = briselkit::KitFonts::embedded();
    struct Case
    {
        KnobSize knobSize;
        juce::Point<float> centre;
        float size;
        juce::Rectangle<int> bounds;
        juce::Point<float> ownCentre;
    };
    const Case cases[] = {
        { KnobSize::large, { 168, 318 }, 150, { 53, 215, 230, 224 }, { 115, 103 } },  // pitch
        { KnobSize::large, { 792, 318 }, 150, { 677, 215, 230, 224 }, { 115, 103 } }, // crush
        { KnobSize::medium, { 168, 484 }, 64, { 96, 429, 144, 109 }, { 72, 55 } },    // squeak
        { KnobSize::medium, { 480, 470 }, 64, { 408, 415, 144, 109 }, { 72, 55 } },   // snap
        { KnobSize::small, { 178, 572 }, 22, { 147, 545, 62, 55 }, { 31, 27 } },      // mix
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bounds.toString());
        // boundsFor is compared only for large and medium; the small knob's placement is checked
        // through KitKnob alone.
        if (c.knobSize != KnobSize::small)
        {
            EXPECT_EQ (briselkit::Knob::boundsFor (c.knobSize, c.centre, c.size), c.bounds);
        }

        tslvkit::KitKnob knob (fonts, Finish::pearl, c.knobSize, "Knob", brisel::palette().accent, c.centre, c.size);
        EXPECT_EQ (knob.getBounds(), c.bounds);
        EXPECT_EQ (knob.centre, c.ownCentre);
        EXPECT_EQ (knob.size, c.size);
        // The base knob keeps its own dial only for the large and medium classes.
        const auto& base = static_cast<const briselkit::Knob&> (knob);
        EXPECT_EQ (base.centre, c.knobSize == KnobSize::small ? juce::Point<float>() : c.ownCentre);
        EXPECT_EQ (base.size, c.knobSize == KnobSize::small ? 160.0f : c.size);
    }
}

// 3e38 is far outside int range. The rectangle is expected to saturate: x at 2147483520 (2^31 −
// 128, the largest float below 2^31), y at the int minimum, and a width of 0.
TEST (KnobBoundsTest, AbsurdCentresGiveARectangleNotUndefinedBehaviour)
{
    const auto r = briselkit::Knob::boundsFor (KnobSize::large, { 3.0e38f, -3.0e38f }, 150.0f);
    EXPECT_EQ (r.getX(), 2147483520);
    EXPECT_EQ (r.getWidth(), 0);
    EXPECT_EQ (r.getY(), std::numeric_limits<int>::min());
}

// Where a press lands in the editor's base layout: on the dial up to 4 px
// beyond its rim, never on the texts around it.
TEST (KnobHitTest, TheDialAndFourPixelsAroundItTakeTheMouse)
{
    // The knobs sit as children of a 960 × 600 content component, so getComponentAt reports either
    // a knob or the content itself. The hit radius is size / 2 + 4: 79 for pitch, 36 for snap, 15
    // for mix.
    const auto fonts = briselkit::KitFonts::embedded();
    juce::Component content;
    content.setBounds (0, 0, 960, 600);
    content.setVisible (true);
    const auto accent = brisel::palette().accent;
    tslvkit::KitKnob pitch (fonts, Finish::pearl, KnobSize::large, "Pitch", accent, { 168, 318 }, 150);
    tslvkit::KitKnob snap (fonts, Finish::pearl, KnobSize::medium, "Snap", accent, { 480, 470 }, 64);
    tslvkit::KitKnob mix (fonts, Finish::pearl, KnobSize::small, "Mix", accent, { 178, 572 }, 22);
    for (auto* knob : { &pitch, &snap, &mix })
        content.addAndMakeVisible (knob);

    struct Case
    {
        juce::Point<int> at;
        juce::Component* expected;
    };
    const Case cases[] = {
        { { 168, 318 }, &pitch },             // centre
        { { 168 + 79, 318 }, &pitch },        // exactly size / 2 + 4 to the right
        { { 168 + 80, 318 }, &content },      // one pixel further
        { { 168, 318 - 79 }, &pitch },        // at the top
        { { 168, 318 - 80 }, &content },      // on the title above the dial
        { { 168 + 56, 318 + 56 }, &content }, // diagonal, 79.2 px: just outside...
        { { 168 + 55, 318 + 55 }, &pitch },   // ...and 77.8 px inside
        { { 168 + 80, 318 + 64 }, &content }, // on the high end label
        { { 480 + 36, 470 }, &snap },
        { { 480 + 37, 470 }, &content },
        { { 178 + 15, 572 }, &mix },
        { { 178 + 16, 572 }, &content },
        { { 178, 572 - 20 }, &content }, // the mix knob's name
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString());
        const auto* hit = content.getComponentAt (c.at);
        // A miss must land on the content. On failure the message names whatever took the point
        // instead.
        if (c.expected == &content)
            EXPECT_TRUE (hit == &content) << (hit != nullptr ? hit->getName() : "nothing");
        else
            EXPECT_EQ (hit, c.expected);
    }
}
} // namespace
