// The knob painter: cached body images sized in physical pixels and blitted
// pixel-aligned, rebuilt only when the scale, size or finish changes, and the
// live layers (arc, pointer, rings) over them.

#include "editor/knobs/KnobPainter.h"
#include "editor/kit/Palette.h"
#include "editor/knobs/KitKnob.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using briselkit::Finish;
using briselkit::KnobPainter;
using briselkit::KnobSize;
using briselkit::State;

const juce::Colour accent { 0xffe040ff };
constexpr float pi = juce::MathConstants<float>::pi;

/** Draws the knob into a cleared image of the given logical size at a physical scale. */
juce::Image render (KnobPainter& painter, float scale, juce::Point<float> centre, float size, float proportion,
                    State state = {}, int logicalSide = 240)
{
    const int side = (int) std::ceil ((float) logicalSide * scale);
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    painter.draw (g, centre, size, proportion, state);
    return image;
}

/** The pixel under a logical point of an image rendered at scale 1. */
juce::Colour at (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (juce::roundToInt (p.x - 0.5f), juce::roundToInt (p.y - 0.5f));
}

juce::Point<float> onCircle (juce::Point<float> c, float radius, float angle)
{
    return { c.x + radius * std::sin (angle), c.y - radius * std::cos (angle) };
}

bool looksLikeAccent (juce::Colour c)
{
    return c.getAlpha() > 240 && c.getRed() > 190 && c.getGreen() < 110 && c.getBlue() > 220;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

const void* pixelsOf (const juce::Image& image) { return image.getPixelData(); }

TEST (KnobPainterTest, BodyImagesAreSizedInPhysicalPixels)
{
    struct Case
    {
        float size;
        KnobSize knobSize;
        float extent;
        int atOne, atOneAndAQuarter, atTwo, atATenth;
    };
    const Case cases[] = {
        { 150, KnobSize::large, 188, 188, 235, 376, 47 },
        { 64, KnobSize::medium, 85, 85, 107, 170, 22 },
        { 22, KnobSize::small, 36, 36, 45, 72, 9 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        KnobPainter painter (Finish::pearl, c.knobSize, accent);
        const std::pair<float, int> scales[] = {
            { 1.0f, c.atOne }, { 1.25f, c.atOneAndAQuarter }, { 2.0f, c.atTwo }, { 0.1f, c.atATenth }
        };
        for (auto [scale, pixels] : scales)
        {
            SCOPED_TRACE (scale);
            render (painter, scale, { 120, 120 }, c.size, 0.5f);
            EXPECT_EQ (painter.bodyExtent, c.extent);
            EXPECT_EQ (painter.cacheScale, scale < 0.25f ? 0.25f : scale); // a tiny scale counts as 0.25
            EXPECT_EQ (painter.body.getWidth(), pixels);
            EXPECT_EQ (painter.body.getHeight(), pixels);
            EXPECT_EQ (painter.body.getFormat(), juce::Image::ARGB);
            EXPECT_TRUE (painter.sheen.isNull());
        }
    }
}

TEST (KnobPainterTest, TheBodyIsRebuiltOnlyForANewScaleSizeOrFinish)
{
    KnobPainter painter (Finish::pearl, KnobSize::large, accent);
    render (painter, 1.0f, { 120, 120 }, 150, 0.2f);
    const auto* first = pixelsOf (painter.body);

    // Value, state and position changes reuse the picture.
    render (painter, 1.0f, { 121.5f, 119.25f }, 150, 0.9f, { true, true, false, false, true });
    render (painter, 1.0f, { 120, 120 }, 150, 0.0f, { false, false, true });
    EXPECT_EQ (pixelsOf (painter.body), first);

    render (painter, 2.0f, { 120, 120 }, 150, 0.2f);
    const auto* atTwo = pixelsOf (painter.body);
    EXPECT_NE (atTwo, first);
    render (painter, 2.0f, { 120, 120 }, 150, 0.7f);
    EXPECT_EQ (pixelsOf (painter.body), atTwo);

    render (painter, 2.0f, { 120, 120 }, 140, 0.7f);
    const auto* smaller = pixelsOf (painter.body);
    EXPECT_NE (smaller, atTwo);

    painter.finish = Finish::flat;
    render (painter, 2.0f, { 120, 120 }, 140, 0.7f);
    const auto* flat = pixelsOf (painter.body);
    EXPECT_NE (flat, smaller);
    EXPECT_EQ (painter.cacheFinish, Finish::flat);

    // While a resize goes on the body of the last scale is drawn scaled, not rebuilt.
    painter.keepCache = true;
    const auto kept = render (painter, 1.5f, { 120, 120 }, 140, 0.7f);
    EXPECT_EQ (pixelsOf (painter.body), flat);
    EXPECT_EQ (painter.cacheScale, 2.0f);
    EXPECT_GT (kept.getPixelAt (180, 180).getAlpha(), 200) << "drawn at its place all the same";
    painter.keepCache = false;
    render (painter, 1.5f, { 120, 120 }, 140, 0.7f);
    EXPECT_EQ (painter.cacheScale, 1.5f);
}

// Where no live layer covers it, the drawn knob is the cached body pixel for
// pixel: it was blitted at a whole-pixel position, not resampled.
TEST (KnobPainterTest, TheBodyIsBlittedPixelAligned)
{
    for (float scale : { 1.0f, 1.25f, 2.0f })
    {
        SCOPED_TRACE (scale);
        KnobPainter painter (Finish::pearl, KnobSize::large, accent);
        const juce::Point<float> centre { 115.3f, 103.7f };
        const auto image = render (painter, scale, centre, 150, 0.0f); // no arc; the pointer sits lower left
        const auto& body = painter.body;
        const int left = juce::roundToInt ((centre.x - 94.0f) * scale);
        const int top = juce::roundToInt ((centre.y - 94.0f) * scale);

        int differing = 0;
        for (int y = 0; y < body.getHeight(); ++y)
            for (int x = body.getWidth() / 2; x < body.getWidth(); ++x)
                differing += image.getPixelAt (left + x, top + y) != body.getPixelAt (x, y);
        EXPECT_EQ (differing, 0);
    }
}

TEST (KnobPainterTest, TheArcFollowsTheValueOverA270DegreeSweep)
{
    const juce::Point<float> c { 120, 120 };
    const float arcRadius = 70.3125f;
    const auto nineOClock = onCircle (c, arcRadius, 1.5f * pi);
    const auto top = onCircle (c, arcRadius, 2.0f * pi);
    const auto threeOClock = onCircle (c, arcRadius, 2.5f * pi);

    KnobPainter painter (Finish::pearl, KnobSize::large, accent);
    const auto none = render (painter, 1.0f, c, 150, 0.0f);
    EXPECT_FALSE (looksLikeAccent (at (none, onCircle (c, arcRadius, 1.25f * pi + 0.05f))));
    EXPECT_FALSE (looksLikeAccent (at (none, nineOClock)));
    // At proportion 0 the pointer still shows, at the start of the sweep.
    const auto pointerTip = at (none, onCircle (c, 0.85f * 60.9375f, 1.25f * pi));
    EXPECT_LT (pointerTip.getPerceivedBrightness(), 0.35f);
    EXPECT_GT (at (none, onCircle (c, 0.85f * 60.9375f, 1.75f * pi)).getPerceivedBrightness(), 0.8f);

    const auto half = render (painter, 1.0f, c, 150, 0.5f);
    EXPECT_TRUE (looksLikeAccent (at (half, nineOClock)));
    EXPECT_FALSE (looksLikeAccent (at (half, threeOClock)));

    const auto full = render (painter, 1.0f, c, 150, 1.0f);
    for (auto p : { nineOClock, top, threeOClock, onCircle (c, arcRadius, 2.75f * pi - 0.05f) })
        EXPECT_TRUE (looksLikeAccent (at (full, p))) << p.toString();

    // Out-of-range proportions are clamped.
    EXPECT_TRUE (samePixels (render (painter, 1.0f, c, 150, 7.0f), full));
}

TEST (KnobPainterTest, ADisabledKnobIsFadedAndGreyWithoutGlowOrHoverRing)
{
    const juce::Point<float> c { 120, 120 };
    KnobPainter painter (Finish::pearl, KnobSize::large, accent);
    const auto enabled = render (painter, 1.0f, c, 150, 1.0f);
    const auto disabled = render (painter, 1.0f, c, 150, 1.0f, { true, false, true });

    EXPECT_EQ (at (enabled, c).getAlpha(), 255);
    EXPECT_NEAR (at (disabled, c).getAlpha(), 0.45 * 255, 2);

    const auto arc = at (disabled, onCircle (c, 70.3125f, 2.0f * pi));
    const auto muted = briselkit::inks().inkMuted;
    EXPECT_NEAR (arc.getRed(), muted.getRed(), 3);
    EXPECT_NEAR (arc.getBlue(), muted.getBlue(), 3);

    // Just outside the arc the enabled knob glows; the disabled one does not.
    const auto glow = onCircle (c, 70.3125f + 3.2f, 2.0f * pi);
    EXPECT_GT (at (enabled, glow).getAlpha(), at (disabled, glow).getAlpha());
    // No hover ring on the body's edge.
    EXPECT_TRUE (samePixels (render (painter, 1.0f, c, 150, 1.0f, { false, false, true }), disabled));
}

TEST (KnobPainterTest, FocusAndLearnRingsShareOneRadiusTheLearnMarkOnTop)
{
    const juce::Point<float> c { 120, 120 };
    const auto ringTop = juce::Point<float> (c.x, c.y - (1.875f + 70.3125f + 2.5f));
    KnobPainter painter (Finish::pearl, KnobSize::large, accent);

    const auto plain = at (render (painter, 1.0f, c, 150, 0.3f), ringTop);
    const auto focused = at (render (painter, 1.0f, c, 150, 0.3f, { false, false, false, true }), ringTop);
    const auto both = at (render (painter, 1.0f, c, 150, 0.3f, { false, false, false, true, true }), ringTop);

    EXPECT_LT (plain.getAlpha(), 40);
    EXPECT_GT (focused.getAlpha(), 100);
    EXPECT_GT (focused.getBlue(), 200); // the accent
    EXPECT_GT (both.getRed(), 240);     // amber covers it
    EXPECT_NEAR (both.getGreen(), 0xb0, 30);
    EXPECT_LT (both.getBlue(), 100);
}

TEST (KnobPainterTest, EveryFinishPaintsItsBodyAndArcAtEverySize)
{
    constexpr Finish finishes[] = { Finish::raised, Finish::flat,  Finish::outline,
                                    Finish::glass,  Finish::pearl, Finish::glassPearl };
    const std::pair<float, KnobSize> sizes[] = { { 150, KnobSize::large },
                                                 { 64, KnobSize::medium },
                                                 { 22, KnobSize::small } };
    const juce::Point<float> c { 120, 120 };
    for (auto finish : finishes)
        for (auto [size, knobSize] : sizes)
        {
            SCOPED_TRACE (juce::String ((int) finish) + " at " + juce::String (size));
            KnobPainter painter (finish, knobSize, accent);
            const auto geometry = briselkit::KnobGeometry::make (finish, size, knobSize);
            const auto image = render (painter, 2.0f, c, size, 1.0f);
            const auto pixel = [&image] (juce::Point<float> p)
            { return image.getPixelAt ((int) std::floor (p.x * 2.0f), (int) std::floor (p.y * 2.0f)); };

            EXPECT_GT (pixel (c).getAlpha(), 60) << "body";
            // A little off the arc's centre line, clear of the raised finish's highlight stroke.
            const float onArc = geometry.arcRadius + 0.25f * geometry.arcWidth;
            EXPECT_TRUE (looksLikeAccent (pixel (onCircle (c, onArc, 2.0f * pi)))) << "arc";

            // Only the raised finish keeps its sheen apart, to draw it over the pointer.
            EXPECT_EQ (painter.sheen.isValid(), finish == Finish::raised);
            if (finish == Finish::raised)
            {
                EXPECT_EQ (painter.sheenExtent, std::ceil (2.0f * geometry.bodyRadius + 4.0f));
                EXPECT_EQ (painter.sheen.getWidth(), (int) painter.sheenExtent * 2);
            }
        }
}

// Glass windows show a blurred copy of a backdrop when the owner gives one;
// a light backdrop turns the texts inside dark.
TEST (KnobPainterTest, GlassWindowsFrostTheirBackdrop)
{
    const auto backdropOf = [] (juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, 200, 200, false);
        image.clear (image.getBounds(), colour);
        return image;
    };
    struct Case
    {
        Finish finish;
        juce::Colour backdrop;
        bool frosted, light;
        juce::Colour insideInk;
    };
    const auto& inks = briselkit::inks();
    const Case cases[] = {
        { Finish::glass, juce::Colours::white, true, true, juce::Colour (0xff15171b) },
        { Finish::glass, juce::Colour (0xff202024), true, false, inks.ink },
        { Finish::glassPearl, juce::Colour (0xffe0e0e0), true, true, juce::Colour (0xff15171b) },
        { Finish::pearl, juce::Colours::white, false, false, juce::Colour (0xff1d1f24) },
        { Finish::raised, juce::Colours::white, false, false, inks.ink },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.finish);
        KnobPainter painter (c.finish, KnobSize::large, accent);
        painter.backdrop = backdropOf (c.backdrop);
        render (painter, 2.0f, { 120, 120 }, 150, 0.5f);
        EXPECT_EQ (painter.frost.isValid(), c.frosted);
        EXPECT_EQ (painter.lightFrost, c.light);
        EXPECT_EQ (painter.insideInk(), c.insideInk);
        if (c.frosted)
        {
            const auto g = briselkit::KnobGeometry::make (c.finish, 150, KnobSize::large);
            const float window = c.finish == Finish::glass ? g.bodyRadius : g.windowRadius;
            EXPECT_EQ (painter.frost.getWidth(), (int) std::ceil (2.0f * window * 2.0f));
        }
    }

    // Without a backdrop there is no frost and the window stays translucent.
    KnobPainter bare (Finish::glass, KnobSize::large, accent);
    render (bare, 1.0f, { 120, 120 }, 150, 0.5f);
    EXPECT_TRUE (bare.frost.isNull());
    EXPECT_FALSE (bare.lightFrost);
}
} // namespace

namespace
{
// The knob component paints through its painter: snapshots at the physical
// scales the editor meets build the body once per scale and reuse it while only
// the value moves.
TEST (KnobPainterTest, AKnobComponentCachesItsBodyPerPhysicalScale)
{
    const auto fonts = briselkit::KitFonts::embedded();
    juce::Component content; // the editor's 960 x 600 base layout
    content.setBounds (0, 0, 960, 600);
    tslvkit::KitKnob knob (fonts, Finish::pearl, KnobSize::large, "Pitch", accent, { 168, 318 }, 150);
    knob.setRange (0.0, 5.0, 1.0);
    content.addAndMakeVisible (knob);

    for (auto [scale, pixels] : { std::pair { 1.0f, 188 }, std::pair { 1.25f, 235 }, std::pair { 2.0f, 376 } })
    {
        SCOPED_TRACE (scale);
        knob.setValue (1.0);
        const auto before = content.createComponentSnapshot (content.getLocalBounds(), true, scale);
        EXPECT_EQ (before.getWidth(), juce::roundToInt (960 * scale));
        EXPECT_EQ (knob.painter.cacheScale, scale);
        EXPECT_EQ (knob.painter.body.getWidth(), pixels);
        const auto* body = pixelsOf (knob.painter.body);

        knob.setValue (4.0);
        const auto after = content.createComponentSnapshot (content.getLocalBounds(), true, scale);
        EXPECT_EQ (pixelsOf (knob.painter.body), body);
        EXPECT_FALSE (samePixels (before, after)); // the value did move
    }
}
} // namespace

namespace
{
// In the editor the knobs sit in a scaled 960 x 600 layout, so at 1.25 or 1.5 a
// knob's own origin falls between window pixels; its body still lands on whole
// pixels, unresampled.
TEST (KnobPainterTest, KnobsInTheScaledLayoutBlitTheirBodyOnWholeWindowPixels)
{
    const auto fonts = briselkit::KitFonts::embedded();
    juce::Component content;
    content.setBounds (0, 0, 960, 600);
    struct Placed
    {
        KnobSize knobSize;
        juce::Point<float> centre;
        float size;
    };
    for (const auto& p : { Placed { KnobSize::large, { 168, 318 }, 150 }, Placed { KnobSize::medium, { 480, 470 }, 64 },
                           Placed { KnobSize::small, { 178, 572 }, 22 } })
    {
        tslvkit::KitKnob knob (fonts, Finish::pearl, p.knobSize, {}, accent, p.centre, p.size);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.0); // no arc; the pointer sits lower left
        content.addAndMakeVisible (knob);

        for (float scale : { 1.0f, 1.25f, 1.5f, 2.0f })
        {
            SCOPED_TRACE (juce::String (p.size) + " at " + juce::String (scale));
            const auto window = content.createComponentSnapshot (content.getLocalBounds(), true, scale);
            const auto& body = knob.painter.body;
            const float extent = knob.painter.bodyExtent;
            // The knob's origin rounded to a window pixel, plus the body's snapped offset from it
            // (both rounded halves away from zero).
            const auto origin = knob.getPosition().toFloat();
            const int left =
                (int) (std::round (origin.x * scale) + std::round ((knob.centre.x - extent / 2.0f) * scale));
            const int top =
                (int) (std::round (origin.y * scale) + std::round ((knob.centre.y - extent / 2.0f) * scale));

            int differing = 0;
            for (int y = 0; y < body.getHeight(); ++y)
                for (int x = body.getWidth() / 2 + 1; x < body.getWidth(); ++x)
                    if (body.getPixelAt (x, y).getAlpha() == 255) // where the window's black does not show through
                        differing += window.getPixelAt (left + x, top + y) != body.getPixelAt (x, y);
            EXPECT_EQ (differing, 0);
        }
        content.removeChildComponent (&knob);
    }
}
} // namespace
