#include "editor/PixelGrid.h"

#include <cmath>

namespace brisel
{
juce::Point<float> pixelGridCorrection (const juce::Component& component, float physicalScale)
{
    const auto* top = component.getTopLevelComponent();
    if (top == &component || !(physicalScale > 0.0f))
        return {};

    // The window's origin sits on a whole pixel; from there to this component the
    // parents' transforms scale by localScale, and the display by the rest.
    const auto origin = top->getLocalPoint (&component, juce::Point<float>());
    const float localScale = top->getLocalPoint (&component, juce::Point<float> (1.0f, 0.0f)).getDistanceFrom (origin);
    if (!(localScale > 0.0f))
        return {};
    const auto device = origin * (physicalScale / localScale);
    return { (std::round (device.x) - device.x) / physicalScale, (std::round (device.y) - device.y) / physicalScale };
}
} // namespace brisel
