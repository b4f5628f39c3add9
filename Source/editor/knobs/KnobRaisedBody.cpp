// The raised finish: a dark machined knob in a recessed ring, with knurled edge,
// brushed cap and a fan-shaped sheen that is drawn over the pointer.

#include "editor/kit/Palette.h"
#include "editor/knobs/KnobDrawing.h"

namespace briselkit::knobdraw
{
namespace
{
    const auto white = juce::Colours::white;
    const auto black = juce::Colours::black;
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
} // namespace

void paintRaisedBase (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, float startAngle,
                      float endAngle, bool small)
{
    const float r = geometry.bodyRadius;
    const float s = geometry.shadowSize;
    // The outer edge of the recessed track.
    const float ringOuter = geometry.arcRadius + geometry.trackWidth / 2.0f;

    // The ring's own shadow, then the recessed track with its lips.
    const float reach = ringOuter + s / 2.0f;
    // The guard keeps the gradient's radius and the stop's division positive.
    if (reach > 0.0f)
    {
        juce::ColourGradient ringShadow (black.withAlpha (0.35f), c, black.withAlpha (0.0f), { c.x + reach, c.y },
                                         true);
        // Holds the shadow at full strength out to just inside the ring, then fades it to nothing
        // at reach. For example, ringOuter 30 with s 6 puts the stop at 28.95 / 33, about 0.88.
        ringShadow.addColour (juce::jlimit (0.0, 0.99, (double) ((ringOuter - 0.175f * s) / reach)),
                              black.withAlpha (0.35f));
        g.setGradientFill (ringShadow);
        fillCircle (g, c, reach);
    }
    g.setColour (inks().well);
    // The well extends 0.06 radians past both ends of the value range.
    g.strokePath (arc (c, geometry.arcRadius, startAngle - 0.06f, endAngle + 0.06f), roundStroke (geometry.trackWidth));
    g.setColour (white.withAlpha (0.085f));
    // A faint band as wide as the value arc marks the arc's whole range.
    g.strokePath (arc (c, geometry.arcRadius, startAngle, endAngle), buttStroke (geometry.arcWidth));
    g.setColour (white.withAlpha (0.1f));
    // A one-pixel lip along the track's outer edge, covering only the 0.55π to 1.45π span.
    g.strokePath (arc (c, ringOuter - 0.5f, 0.55f * pi, 1.45f * pi), buttStroke (1.0f));
    g.setColour (white.withAlpha (0.045f));
    g.strokePath (arc (c, ringOuter + 0.5f, startAngle - 0.06f, endAngle + 0.06f), buttStroke (1.0f));

    // The knob itself.
    shadow (g, c, r, s, 0.62f, 0.35f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff34363c), c.x - 0.55f * r, c.y - r,
                                             juce::Colour (0xff111215), c.x + 0.45f * r, c.y + r, false));
    fillCircle (g, c, r);

    // The dark edge is 7.5% of the radius but never thinner than a pixel. For example, r 10 gives
    // 1.
    const float edge = std::max (0.075f * r, 1.0f);
    g.setColour (black.withAlpha (0.35f));
    strokeCircle (g, c, r - edge / 2.0f, edge);

    if (!small)
    {
        // About 1.4 lines per pixel of radius, held between 36 and 120. For example, r 30 gives 42
        // lines, of which 21 are drawn.
        const int lines = juce::jlimit (36, 120, (int) (1.4f * r));
        g.setColour (white.withAlpha (0.05f));
        for (int j = 1; j < lines; j += 2) // the even lines are fully transparent
        {
            const float angle = (float) j * twoPi / (float) lines;
            g.drawLine ({ pointAt (c, r - edge, angle), pointAt (c, r - 0.5f, angle) }, 0.6f);
        }
    }

    const float cap = raisedCapRadius (r);
    verticalGradient (g, juce::Colour (0xff2e3035), c.x, c.y - cap, juce::Colour (0xff17181b), c.y + cap);
    fillCircle (g, c, cap);

    if (!small)
    {
        // Fixed seed: every knob is brushed alike, and a rebuild looks the same.
        juce::Random random (7);
        // Concentric hairlines every 0.75 pixels out to the cap. Each is randomly light or dark,
        // with alpha between 0.012 and 0.032.
        for (float ring = 1.5f; ring < cap; ring += 0.75f)
        {
            const float alpha = random.nextFloat() * 0.02f + 0.012f;
            g.setColour ((random.nextBool() ? white : black).withAlpha (alpha));
            strokeCircle (g, c, ring, 0.5f);
        }
    }
}

void paintRaisedSheen (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, bool small)
{
    const float r = geometry.bodyRadius;
    const float cap = raisedCapRadius (r);

    // Light catching the brushed cap in two opposite fans, brighter on the right.
    const int segments = small ? 36 : 144;
    for (int j = 0; j < segments; ++j)
    {
        const float from = (float) j * twoPi / (float) segments;
        const float to = (float) (j + 1) * twoPi / (float) segments;
        // Shifting by π/4 and taking cos(2·middle) cubed gives two opposite lobes. For example,
        // middle 0 and middle π both reach strength 1, while middle π/4 gives 0. Segments under
        // 0.02 are skipped.
        const float middle = (from + to) / 2.0f + pi / 4.0f;
        const float strength = std::pow (std::max (std::cos (2.0f * middle), 0.0f), 3.0f);
        if (strength < 0.02f)
            continue;
        juce::Path segment;
        segment.addPieSegment (circle (c, cap), from, to + 0.002f, 0.0f); // the overlap hides seams
        // The lobe where cos(middle) is positive gets alpha 0.11, and the opposite lobe 0.05.
        g.setColour (white.withAlpha (strength * (std::cos (middle) > 0.0f ? 0.11f : 0.05f)));
        g.fillPath (segment);
    }

    // Both highlights fade downward: the body rim from the top to 0.2r below the centre, and the
    // cap rim from the cap's top to the centre.
    verticalGradient (g, white.withAlpha (0.34f), c.x, c.y - r, white.withAlpha (0.0f), c.y + 0.2f * r);
    strokeCircle (g, c, r - 0.5f, 1.0f);
    verticalGradient (g, white.withAlpha (0.16f), c.x, c.y - cap, white.withAlpha (0.0f), c.y);
    strokeCircle (g, c, cap - 0.5f, 1.0f);
}
} // namespace briselkit::knobdraw
