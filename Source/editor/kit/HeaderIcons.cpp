/*
 * Builds the header icons as paths and draws them. iconShape lays out each icon on an 18-unit grid
 * scaled to its area, with u being the area's smaller side over 18. Outlines go into a stroked
 * path and solid parts into a filled one. drawIcon strokes with rounded joins and caps at the
 * shape's thickness, then fills, both in one colour; Icon::none yields an empty shape and draws
 * nothing.
 */
#include "editor/kit/HeaderIcons.h"

namespace brisel
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // Needs at least one point: the first starts the sub-path and each further point adds a
    // segment. With closed set, the last point joins back to the first.
    void line (juce::Path& path, std::initializer_list<juce::Point<float>> points, bool closed = false)
    {
        auto it = points.begin();
        path.startNewSubPath (*it);
        for (++it; it != points.end(); ++it)
            path.lineTo (*it);
        if (closed)
            path.closeSubPath();
    }

    void circle (juce::Path& path, juce::Point<float> centre, float diameter)
    {
        // The diameter is the full width of the circle's box, centred on the point.
        path.addEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
    }

    void undoOrRedo (IconShape& shape, juce::Point<float> c, float u, bool undo)
    {
        // s mirrors the icon left to right, so redo is undo flipped.
        const float s = undo ? 1.0f : -1.0f;
        // JUCE arc angles start at twelve o'clock and grow clockwise. With s = 1, the arc sweeps
        // from the lower left, over the top, to the lower right.
        shape.stroked.addCentredArc (c.x, c.y + 0.5f * u, 6.5f * u, 6.5f * u, 0.0f, -0.62f * pi * s, 0.85f * pi * s,
                                     true);
        const juce::Point<float> tip (c.x - 6.0f * s * u, c.y - 3.6f * u);
        // The arrowhead: a corner at (c.x - 6su, c.y - 3.6u), with one arm going up and one going
        // toward the centre.
        line (shape.stroked, { { tip.x, tip.y - 4.0f * u }, tip, { tip.x + 4.0f * s * u, tip.y + 0.6f * u } });
    }

    void settings (IconShape& shape, juce::Point<float> c, float u)
    {
        // Eight teeth, one every pi/4. Each is built at twelve o'clock between radius 4.8u and
        // 8.2u, then rotated and moved to the centre.
        for (int k = 0; k < 8; ++k)
        {
            juce::Path tooth;
            tooth.addRoundedRectangle (-1.6f * u, -8.2f * u, 3.2f * u, 3.4f * u, 0.8f * u);
            tooth.applyTransform (juce::AffineTransform::rotation ((float) k * pi / 4.0f).translated (c));
            shape.filled.addPath (tooth);
        }
        circle (shape.stroked, c, 11.0f * u);
        circle (shape.stroked, c, 4.4f * u);
    }

    void help (IconShape& shape, juce::Point<float> c, float u)
    {
        circle (shape.stroked, c, 16.0f * u);
        // The question mark's hook is an arc of radius 2.8u from nine o'clock clockwise to 3pi/4,
        // then a stem down to 2u below the centre; the dot below it is filled.
        shape.stroked.addCentredArc (c.x, c.y - 2.0f * u, 2.8f * u, 2.8f * u, 0.0f, -pi / 2.0f, 3.0f * pi / 4.0f, true);
        shape.stroked.lineTo (c.x, c.y + 2.0f * u);
        circle (shape.filled, { c.x, c.y + 5.0f * u }, 2.2f * u);
    }
} // namespace

IconShape iconShape (Icon icon, juce::Rectangle<float> area)
{
    // Example: a 24 x 18 area gives u = 1, a stroke of 1.6, and the icon centred in the wider box.
    const float u = juce::jmin (area.getWidth(), area.getHeight()) / 18.0f;
    const auto c = area.getCentre();
    IconShape shape;
    shape.thickness = 1.6f * u;

    switch (icon)
    {
        case Icon::menu:
            for (const float dy : { -5.0f, 0.0f, 5.0f })
                line (shape.stroked, { { c.x - 7.0f * u, c.y + dy * u }, { c.x + 7.0f * u, c.y + dy * u } });
            break;
        case Icon::save:
            line (shape.stroked,
                  { { c.x - 7 * u, c.y - 7 * u },
                    { c.x + 4 * u, c.y - 7 * u },
                    { c.x + 7 * u, c.y - 4 * u },
                    { c.x + 7 * u, c.y + 7 * u },
                    { c.x - 7 * u, c.y + 7 * u } },
                  true);
            line (shape.stroked, { { c.x - 4 * u, c.y - 7 * u },
                                   { c.x - 4 * u, c.y - 3 * u },
                                   { c.x + 3 * u, c.y - 3 * u },
                                   { c.x + 3 * u, c.y - 7 * u } });
            line (shape.stroked, { { c.x - 4 * u, c.y + 7 * u },
                                   { c.x - 4 * u, c.y + 2 * u },
                                   { c.x + 4 * u, c.y + 2 * u },
                                   { c.x + 4 * u, c.y + 7 * u } });
            break;
        case Icon::previous:
        case Icon::next:
        {
            // d flips the chevron, pointing it left for previous and right for next.
            const float d = icon == Icon::previous ? -1.0f : 1.0f;
            line (
                shape.stroked,
                { { c.x - 2.5f * d * u, c.y - 6 * u }, { c.x + 3 * d * u, c.y }, { c.x - 2.5f * d * u, c.y + 6 * u } });
            break;
        }
        case Icon::undo:
        case Icon::redo:
            undoOrRedo (shape, c, u, icon == Icon::undo);
            break;
        case Icon::settings:
            settings (shape, c, u);
            break;
        case Icon::help:
            help (shape, c, u);
            break;
        case Icon::power:
            shape.thickness = 1.9f * u;
            // An arc with a gap of 0.22pi either side of twelve o'clock, and a vertical bar
            // through the gap, drawn with a heavier 1.9u stroke.
            shape.stroked.addCentredArc (c.x, c.y + 0.8f * u, 6.5f * u, 6.5f * u, 0.0f, 0.22f * pi, 1.78f * pi, true);
            line (shape.stroked, { { c.x, c.y - 7.5f * u }, { c.x, c.y - 0.5f * u } });
            break;
        case Icon::none:
        default:
            // Any other value also gives an empty shape, which drawIcon skips.
            return {};
    }
    return shape;
}

void drawIcon (juce::Graphics& g, Icon icon, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto shape = iconShape (icon, area);
    if (shape.isEmpty())
        return;
    g.setColour (colour);
    // Stroking and filling are each skipped when empty, so an icon can use either or both.
    if (!shape.stroked.isEmpty())
        g.strokePath (shape.stroked, juce::PathStrokeType (shape.thickness, juce::PathStrokeType::curved,
                                                           juce::PathStrokeType::rounded));
    if (!shape.filled.isEmpty())
        g.fillPath (shape.filled);
}
} // namespace brisel
