#include "editor/knobs/Knob.h"

#include "editor/art/PixelGrid.h"
#include "editor/knobs/KnobLayout.h"

namespace briselkit
{
namespace
{
    // Pixels of drag for the whole range: smaller knobs turn faster.
    int dragSensitivity (KnobSize knobSize)
    {
        switch (knobSize)
        {
            case KnobSize::small:
                return 160;
            case KnobSize::medium:
                return 220;
            case KnobSize::large:
            default:
                return 260;
        }
    }
} // namespace

Knob::Knob (const KitFonts& kitFonts, Finish finish, KnobSize sizeClass, juce::String title, juce::Colour accent) :
    painter (finish, sizeClass, accent), fonts (&kitFonts), knobSize (sizeClass)
{
    texts.title = title;

    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRotaryParameters (painter.startAngle, painter.endAngle, true);
    setMouseDragSensitivity (dragSensitivity (sizeClass));
    // No modifier switches to velocity dragging: shift stays free for the host.
    setVelocityModeParameters (1.0, 1, 0.0, false, juce::ModifierKeys::shiftModifier);
    setPopupDisplayEnabled (false, false, nullptr, 2000);

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setName (title);
    setTitle (title);
    setWantsKeyboardFocus (true);
}

Knob::~Knob() = default;

juce::Rectangle<int> Knob::boundsFor (KnobSize sizeClass, juce::Point<float> dialCentre, float dialSize)
{
    return knobBounds (sizeClass, dialCentre, dialSize);
}

State Knob::state() const
{
    State s;
    s.hovered = isMouseOverOrDragging() && !popupDown;
    s.pressed = isMouseButtonDown() && !popupDown;
    s.disabled = !isEnabled();
    s.focused = takesKeys && !isMouseOverOrDragging();
    s.marked = marked;
    return s;
}

Layout Knob::layout() const
{
    auto shown = texts;
    const double value = getValue();
    if (valueText)
        shown.value = valueText (value);
    if (captionText)
        shown.caption = captionText (value);
    return knobLayout (*fonts, painter.finish, knobSize, centre, size, shown, state(), painter.accent,
                       painter.insideInk());
}

void Knob::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    repaint();
}

void Knob::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    repaint();
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    if (onChosen)
        onChosen();
    popupDown = e.mods.isPopupMenu();
    repaint();
    if (!popupDown)
        juce::Slider::mouseDown (e);
    else if (onPopupClick)
        onPopupClick(); // last: the handler may open a menu over this knob
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (!popupDown)
        juce::Slider::mouseDrag (e);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    if (!popupDown)
        juce::Slider::mouseUp (e);
    popupDown = false;
    repaint();
}

void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A quick second right-click must not return the knob to its default.
    if (!popupDown)
        juce::Slider::mouseDoubleClick (e);
}

bool Knob::isStepKey (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    for (const int code :
         { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey, juce::KeyPress::rightKey })
        if (key.isKeyCode (code))
            return true;
    return false;
}

bool Knob::step (const juce::KeyPress& key)
{
    if (!isStepKey (key))
        return false;

    // The library's slider steps its value on these keys without a drag notification, so
    // whoever is bound to the knob would see a change outside any gesture (no undo step of
    // its own, missed by a host writing automation in touch or latch mode).
    const ScopedDragNotification gesture (*this);
    return juce::Slider::keyPressed (key);
}

bool Knob::keyPressed (const juce::KeyPress&) { return false; }

bool Knob::hitTest (int x, int y) { return centre.getDistanceFrom ({ (float) x, (float) y }) <= size / 2.0f + 4.0f; }

void Knob::paint (juce::Graphics& g) { paintDial (g, centre, size, layout()); }

void Knob::paintDial (juce::Graphics& g, juce::Point<float> dialCentre, float dialSize, const Layout& dialTexts)
{
    // Keeps the cached body on whole window pixels when the scaled layout places
    // this knob between them; everything moves by less than a pixel.
    juce::Graphics::ScopedSaveState saved (g);
    const float scale = motion::pixelgrid::scaleOf (g);
    g.addTransform (juce::AffineTransform::translation (motion::pixelgrid::originOnGrid (getPosition(), scale)));
    painter.draw (g, dialCentre, dialSize, (float) valueToProportionOfLength (getValue()), state());
    briselkit::draw (g, dialTexts);
}

void Knob::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedByTabKey && onChosen)
        onChosen();
}
} // namespace briselkit
