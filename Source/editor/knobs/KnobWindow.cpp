// Glass windows: a translucent disc, or a blurred copy of the backdrop when the
// owner supplies one (the frost), with a vignette towards the edge.

#include "editor/knobs/KnobDrawing.h"
#include "editor/knobs/KnobPainter.h"

namespace briselkit
{
using namespace knobdraw;

void KnobPainter::paintWindow (juce::Graphics& g, juce::Point<float> c, float r) const
{
    juce::Graphics::ScopedSaveState saved (g);
    juce::Path window;
    window.addEllipse (circle (c, r));
    g.reduceClipRegion (window);

    float lift = 0.1f;
    if (frost.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImage (frost, circle (c, r), juce::RectanglePlacement::stretchToFit);
        lift = 0.14f;
    }
    else
    {
        // Without frost the window stays translucent: what lies behind the knob shows through.
        if (finish == Finish::glassPearl)
        {
            verticalGradient (g, juce::Colour (0xff3a3d44), c.x, c.y - r, juce::Colour (0xff1c1e22), c.y + r);
            fillCircle (g, c, r);
        }
        g.setColour (juce::Colours::black.withAlpha (0.26f));
        fillCircle (g, c, r);
    }
    g.setColour (juce::Colours::white.withAlpha (lift));
    fillCircle (g, c, r);

    juce::ColourGradient vignette (juce::Colours::transparentBlack, c, juce::Colours::black.withAlpha (0.22f),
                                   { c.x + r, c.y }, true);
    vignette.addColour (0.72, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    fillCircle (g, c, r);
}

void KnobPainter::makeFrost (const KnobGeometry& geometry, float scale)
{
    frost = {};
    lightFrost = false;
    if (backdrop.isNull() || (finish != Finish::glass && finish != Finish::glassPearl))
        return;

    const float window = finish == Finish::glass ? geometry.bodyRadius : geometry.windowRadius;
    if (!(window > 0.0f && geometry.size > 0.0f))
        return;

    // The part of the backdrop that lies behind the window.
    const float f = std::min (2.0f * window / geometry.size, 1.0f);
    const int w = backdrop.getWidth(), h = backdrop.getHeight();
    const juce::Rectangle<int> behind { juce::roundToInt ((1.0f - f) * (float) w / 2.0f),
                                        juce::roundToInt ((1.0f - f) * (float) h / 2.0f),
                                        std::max (juce::roundToInt (f * (float) w), 1),
                                        std::max (juce::roundToInt (f * (float) h), 1) };

    // Blur by shrinking it to a few pixels and stretching it back up.
    const int n = juce::jlimit (4, 8192, (int) std::ceil (2.0f * window * scale));
    const int m = std::max (n / (finish == Finish::glass ? 7 : 9), 3);
    juce::Image tiny (juce::Image::RGB, m, m, true);
    {
        juce::Graphics g (tiny);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (backdrop, 0, 0, m, m, behind.getX(), behind.getY(), behind.getWidth(), behind.getHeight());
    }
    double brightness = 0.0;
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < m; ++x)
            brightness += tiny.getPixelAt (x, y).getPerceivedBrightness();
    brightness /= (double) (m * m);

    frost = juce::Image (juce::Image::RGB, n, n, true);
    {
        juce::Graphics g (frost);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (tiny, 0, 0, n, n, 0, 0, m, m);
    }
    // A light backdrop makes the texts in the window dark.
    lightFrost = brightness * 0.86 + 0.14 > 0.58;
}
} // namespace briselkit
