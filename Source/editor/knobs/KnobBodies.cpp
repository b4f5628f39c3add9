// The cached static layers of a knob: track, shadow, body and sheen, per finish.
// They are painted only when the painter rebuilds its body image.

#include "editor/knobs/KnobDrawing.h"
#include "editor/knobs/KnobPainter.h"

namespace briselkit
{
using namespace knobdraw;

namespace
{
    const auto white = juce::Colours::white;
    const auto black = juce::Colours::black;

    /** The sunken groove the pearl and glass arcs run in: a dark stroke with a thin light core. */
    void pearlTrack (juce::Graphics& g, const juce::Path& track, float width)
    {
        // Dark stroke one pixel wider than the track, then a light core at 45% of its width but
        // never under one pixel; a width of 4 gives a 5 wide groove with a 1.8 wide core.
        g.setColour (black.withAlpha (0.26f));
        g.strokePath (track, roundStroke (width + 1.0f));
        g.setColour (white.withAlpha (0.3f));
        g.strokePath (track, roundStroke (std::max (0.45f * width, 1.0f)));
    }

    // The gradient runs from white at the top of the body to clear at 0.2r above the centre, so
    // only the upper part of the one-pixel ring inside the edge shows.
    void topHighlight (juce::Graphics& g, juce::Point<float> c, float r)
    {
        verticalGradient (g, white, c.x, c.y - r, white.withAlpha (0.0f), c.y - 0.2f * r);
        strokeCircle (g, c, r - 1.0f, 1.0f);
    }

    /** A soft reflection across the upper part of a glass window, and its bright rim. */
    void glareAndRim (juce::Graphics& g, juce::Point<float> c, float w)
    {
        {
            // The saved state undoes the clip to the window before the rim is stroked, so the rim
            // is not clipped away.
            juce::Graphics::ScopedSaveState saved (g);
            juce::Path window;
            window.addEllipse (circle (c, w));
            g.reduceClipRegion (window);
            g.setGradientFill (juce::ColourGradient (white.withAlpha (0.34f), c.x - 0.45f * w, c.y - 0.85f * w,
                                                     white.withAlpha (0.0f), c.x, c.y - 0.05f * w, false));
            // A 1.7w by 1.25w ellipse centred up and left of the centre; the clip cuts it to the
            // window and the gradient fades it out just above the centre.
            g.fillEllipse (
                juce::Rectangle<float> (1.7f * w, 1.25f * w).withCentre ({ c.x - 0.12f * w, c.y - 0.42f * w }));
        }
        // Rim bright at the top and dimmer at the bottom.
        verticalGradient (g, white.withAlpha (0.85f), c.x, c.y - w, white.withAlpha (0.22f), c.y + w);
        strokeCircle (g, c, w - 0.6f, 1.2f);
    }

    /** Eleven scale ticks over the sweep, the ends and the middle longer and brighter. */
    template <typename TickRadii>
    void ticks (juce::Graphics& g, juce::Point<float> c, float startAngle, float endAngle, juce::Colour base,
                float majorAlpha, float minorAlpha, TickRadii radii)
    {
        // j runs 0 to 10 for eleven ticks; j % 5 == 0 marks 0, 5 and 10 (both ends and the middle)
        // as major.
        for (int j = 0; j <= 10; ++j)
        {
            const bool major = j % 5 == 0;
            const float angle = startAngle + (float) j / 10.0f * (endAngle - startAngle);
            // The caller's callable gives the start and end radius, so each finish picks whether
            // its ticks run inward or outward.
            const auto [from, to] = radii (major);
            g.setColour (base.withAlpha (major ? majorAlpha : minorAlpha));
            g.drawLine ({ pointAt (c, from, angle), pointAt (c, to, angle) }, 1.0f);
        }
    }
} // namespace

void KnobPainter::pearlDisc (juce::Graphics& g, juce::Point<float> c, float r)
{
    // Radial gradient centred up and left of the centre, with a middle stop at 0.55 to shape the
    // shading.
    juce::ColourGradient body (juce::Colour (0xffffffff), c.x - 0.35f * r, c.y - 0.45f * r, juce::Colour (0xffd9dce2),
                               c.x + 0.55f * r, c.y + 0.85f * r, true);
    body.addColour (0.55, juce::Colour (0xfff3f4f6));
    g.setGradientFill (body);
    fillCircle (g, c, r);

    // A faint warm-to-cool tint across the disc.
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0x0affe9d2), c.x - r, c.y, juce::Colour (0x0ad2e4ff), c.x + r, c.y, false));
    fillCircle (g, c, r);

    g.setColour (juce::Colour (0xffb9bdc6));
    // The outline is inset by half a pixel so its one-pixel stroke lies inside the disc; the max
    // keeps the side from going negative when r is under half a pixel.
    const float side = std::max (2.0f * r - 1.0f, 0.0f);
    g.drawEllipse (c.x - r + 0.5f, c.y - r + 0.5f, side, side, 1.0f);
}

void KnobPainter::paintBase (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry) const
{
    const float r = geometry.bodyRadius;
    const float s = geometry.shadowSize;
    const bool small = knobSize == KnobSize::small;
    // Every finish that draws a track uses this one arc over the full sweep at arcRadius.
    const auto track = arc (c, geometry.arcRadius, startAngle, endAngle);

    // Within each finish the shadow is drawn before the body so the body covers its centre.
    switch (finish)
    {
        case Finish::pearl:
            pearlTrack (g, track, geometry.trackWidth);
            shadow (g, c, r, s, 0.5f, 0.45f);
            pearlDisc (g, c, r);
            break;

        case Finish::flat:
            g.setColour (white.withAlpha (0.09f));
            g.strokePath (track, roundStroke (geometry.trackWidth));
            shadow (g, c, r, s, 0.55f, 0.45f);
            verticalGradient (g, juce::Colour (0xff27282d), c.x, c.y - r, juce::Colour (0xff18191c), c.y + r);
            fillCircle (g, c, r);
            g.setGradientFill (juce::ColourGradient (white.withAlpha (0.045f), c.x - 0.35f * r, c.y - 0.45f * r,
                                                     white.withAlpha (0.0f), c.x + 0.6f * r, c.y + 0.7f * r, true));
            fillCircle (g, c, r);
            break;

        case Finish::outline:
        {
            // Radial fill, darkest at the centre and lighter at the edge.
            g.setGradientFill (
                juce::ColourGradient (black.withAlpha (0.5f), c, black.withAlpha (0.3f), { c.x, c.y + r }, true));
            fillCircle (g, c, r);
            g.setColour (white.withAlpha (0.2f));
            g.strokePath (track, roundStroke (geometry.trackWidth));
            if (!small)
            {
                // Outline ticks start 2 pixels inside the arc's stroke and run inward by 3.5%
                // (major) or 2% (minor) of the dial size; at size 160 that is 5.6 and 3.2 pixels.
                const float outer = geometry.arcRadius - geometry.arcWidth - 2.0f;
                const float size = geometry.size;
                ticks (g, c, startAngle, endAngle, white, 0.42f, 0.22f,
                       [outer, size] (bool major) {
                           return std::pair { outer, outer - size * (major ? 0.035f : 0.02f) };
                       });
            }
            break;
        }

        case Finish::glass:
            pearlTrack (g, track, geometry.trackWidth);
            shadow (g, c, r, s, 0.3f, 0.4f);
            paintWindow (g, c, r);
            break;

        case Finish::glassPearl:
        {
            // Here the arc lies inside the body, so the track is stroked over the pearl disc and
            // the window goes on top of both.
            const float window = geometry.windowRadius;
            shadow (g, c, r, s, 0.45f, 0.4f);
            pearlDisc (g, c, r);
            g.setColour (black.withAlpha (0.11f));
            g.strokePath (track, roundStroke (geometry.trackWidth));
            paintWindow (g, c, window);
            // The window's rim goes from dark at the top to light at the bottom.
            verticalGradient (g, black.withAlpha (0.45f), c.x, c.y - window, white.withAlpha (0.7f), c.y + window);
            strokeCircle (g, c, window + 0.5f, 1.2f);
            if (!small)
            {
                // These ticks start outside the window by 2% of the dial size, at least 2 pixels,
                // and run outward.
                const float inner = window + std::max (0.02f * geometry.size, 2.0f);
                const float size = geometry.size;
                ticks (g, c, startAngle, endAngle, black, 0.42f, 0.24f,
                       [inner, size] (bool major) {
                           return std::pair { inner, inner + size * (major ? 0.035f : 0.022f) };
                       });
            }
            break;
        }

        case Finish::raised:
            paintRaisedBase (g, c, geometry, startAngle, endAngle, small);
            break;

        // A finish not listed here draws no base.
        default:
            break;
    }
}

void KnobPainter::paintSheen (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry) const
{
    const float r = geometry.bodyRadius;

    switch (finish)
    {
        case Finish::pearl:
        {
            // A bright radial spot up and left of the centre fading within 0.55r; the fill is
            // inset by one pixel so it stays inside the disc's outline.
            const juce::Point<float> spot { c.x - 0.4f * r, c.y - 0.55f * r };
            g.setGradientFill (juce::ColourGradient (white.withAlpha (0.85f), spot, white.withAlpha (0.0f),
                                                     spot.translated (0.55f * r, 0.0f), true));
            const float side = std::max (2.0f * r - 2.0f, 0.0f);
            g.fillEllipse (c.x - r + 1.0f, c.y - r + 1.0f, side, side);
            topHighlight (g, c, r);
            break;
        }

        case Finish::flat:
            verticalGradient (g, white.withAlpha (0.16f), c.x, c.y - r, white.withAlpha (0.0f), c.y - 0.2f * r);
            strokeCircle (g, c, r - 0.5f, 1.0f);
            break;

        case Finish::outline:
            verticalGradient (g, white.withAlpha (0.26f), c.x, c.y - r, white.withAlpha (0.06f), c.y + r);
            strokeCircle (g, c, r - 0.5f, 1.0f);
            break;

        case Finish::glass:
            glareAndRim (g, c, r);
            // A dark ring half a pixel outside the body radius sets the glass body off from what
            // lies behind it.
            g.setColour (black.withAlpha (0.3f));
            strokeCircle (g, c, r + 0.5f, 1.0f);
            break;

        case Finish::glassPearl:
            // The glare stays on the window, while the top highlight covers the whole pearl body.
            glareAndRim (g, c, geometry.windowRadius);
            topHighlight (g, c, r);
            break;

        case Finish::raised:
            paintRaisedSheen (g, c, geometry, knobSize == KnobSize::small);
            break;

        // Unlisted finishes get no sheen.
        default:
            break;
    }
}
} // namespace briselkit
