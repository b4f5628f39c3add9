/*
 * Computes a knob's dial dimensions for each finish from its size and size class. Lengths scale
 * with u, the size over 160, and strokes and margins also with a class factor k, so small dials
 * get relatively thicker lines; max floors keep thin parts visible on tiny dials. Radii nest
 * inward from half the size: the arc stroke sits inside the edge and the body inside the arc,
 * except for glassPearl, whose body fills the dial with the arc inside it. Fields a finish does
 * not set keep the values of a default KnobGeometry.
 */
#include "editor/knobs/KnobGeometry.h"

#include <algorithm>

namespace briselkit
{
namespace
{
    // Strokes and margins grow relative to the dial as knobs get smaller.
    float sizeFactor (KnobSize knobSize)
    {
        switch (knobSize)
        {
            case KnobSize::medium:
                return 1.18f;
            case KnobSize::small:
                return 1.55f;
            case KnobSize::large:
            default:
                return 1.0f;
        }
    }
} // namespace

KnobGeometry KnobGeometry::make (Finish finish, float size, KnobSize knobSize)
{
    using std::max;

    KnobGeometry g;
    g.size = size;
    // For a medium dial of size 80: u = 0.5, k = 1.18, uk = 0.59.
    const float u = size / 160.0f;
    const float k = sizeFactor (knobSize);
    const float uk = u * k;
    const bool small = knobSize == KnobSize::small;
    const float half = size / 2.0f;

    switch (finish)
    {
        case Finish::raised:
        {
            // With the example above, a = max(1.77, 1.5) = 1.77.
            const float a = max (3.0f * uk, 1.5f);
            g.arcWidth = a;
            g.trackWidth = max (4.0f * uk, 2.0f) + a;
            // Small dials get no glow.
            g.glowWidth = small ? 0.0f : 2.6f * a;
            // Subtracting half the stroke keeps the arc's stroke inside the dial's half size, with
            // a margin beyond it.
            g.arcRadius = half - g.trackWidth / 2.0f - (small ? 0.5f : 2.0f * u);
            g.bodyRadius = g.arcRadius - g.trackWidth / 2.0f - max (9.0f * uk, 2.0f);
            g.pointerFrom = 0.5f;
            g.pointerTo = 0.88f;
            g.pointerWidth = a;
            g.shadowSize = max (10.0f * u, 2.0f);
            break;
        }
        case Finish::flat:
        {
            const float t = max (7.0f * uk, 2.5f);
            g.arcWidth = t;
            g.trackWidth = t;
            g.glowWidth = small ? 0.0f : 2.4f * t;
            // A large flat dial of size 160 gives t = 7, arcRadius = 80 - 3.5 - 5 = 71.5 and
            // bodyRadius = 71.5 - 3.5 - 8 = 60.
            g.arcRadius = half - t / 2.0f - (small ? 0.5f : 5.0f * u);
            g.bodyRadius = g.arcRadius - t / 2.0f - max (8.0f * uk, 2.0f);
            g.dotRadius = max (4.2f * uk, 1.6f);
            g.shadowSize = max (16.0f * u, 3.0f);
            break;
        }
        case Finish::outline:
        {
            g.arcWidth = max (2.6f * uk, 1.5f);
            g.trackWidth = max (1.4f * uk, 1.0f);
            g.glowWidth = small ? 0.0f : 3.0f * g.arcWidth;
            // Unlike the other finishes, the outline arc's radius ignores its stroke width and
            // takes only a fixed margin.
            g.arcRadius = half - (small ? 1.5f : 6.0f * u);
            g.bodyRadius = g.arcRadius - max (6.0f * u, 1.5f);
            g.dotRadius = max (5.5f * uk, 2.0f);
            break;
        }
        case Finish::glass:
        {
            const float v = max (3.2f * uk, 1.6f);
            g.arcWidth = v;
            g.trackWidth = v;
            g.glowWidth = small ? 0.0f : 2.4f * v;
            g.arcRadius = half - v / 2.0f - (small ? 0.5f : 3.0f * u);
            g.bodyRadius = g.arcRadius - v / 2.0f - max (7.0f * uk, 2.0f);
            g.pointerFrom = 0.74f;
            g.pointerTo = 0.93f;
            g.pointerWidth = max (2.6f * uk, 1.5f);
            g.shadowSize = max (12.0f * u, 3.0f);
            break;
        }
        case Finish::pearl:
        {
            const float h = max (4.0f * uk, 2.0f);
            g.arcWidth = h;
            g.trackWidth = h;
            g.glowWidth = small ? 0.0f : 2.0f * h;
            g.arcRadius = half - h / 2.0f - (small ? 0.5f : 3.0f * u);
            g.bodyRadius = g.arcRadius - h / 2.0f - max (8.0f * uk, 2.0f);
            g.pointerFrom = 0.72f;
            g.pointerTo = 0.91f;
            g.pointerWidth = max (3.0f * uk, 1.5f);
            g.shadowSize = max (16.0f * u, 3.0f);
            break;
        }
        case Finish::glassPearl:
        {
            // The arc runs inside the pearl body, around the glass window.
            const float w = max (3.4f * uk, 1.6f);
            g.arcWidth = w;
            g.trackWidth = w;
            // The body reaches almost to the dial's edge, and the arc is placed inside it.
            g.bodyRadius = half - (small ? 0.5f : 2.0f * u);
            g.arcRadius = g.bodyRadius - w / 2.0f - max (4.0f * uk, 1.5f);
            g.pointerWidth = max (2.4f * uk, 1.5f);
            g.shadowSize = max (14.0f * u, 3.0f);
            // The window covers 70% of the body radius, or 55% on a small dial.
            g.windowRadius = g.bodyRadius * (small ? 0.55f : 0.7f);
            break;
        }
        default:
            // An unlisted finish gets the geometry with only size set.
            break;
    }
    return g;
}
} // namespace briselkit
