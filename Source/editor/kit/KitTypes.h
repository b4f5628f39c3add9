#pragma once

namespace briselkit
{
/** Surface finish of kit keys and knobs. The editor uses pearl throughout. */
enum class Finish
{
    raised = 0,
    flat = 1,
    outline = 2,
    glass = 3,
    pearl = 4,
    glassPearl = 5
};

/** How a kit widget looks at this moment. */
struct State
{
    bool hovered = false;  // the mouse is over it (a knob also counts a drag)
    bool pressed = false;  // a mouse button is down on it
    bool disabled = false; // the component is not enabled
    bool focused = false;  // keyboard focus and not hovered
    bool marked = false;   // widget-specific mark (the knob uses it)
};

/** Kit-key icons; every key of this editor shows text (none). */
enum class Icon
{
    none = 0
};

/** Knob sizes of the editor's layout. */
enum class KnobSize
{
    large = 0,
    medium = 1,
    small = 2
};
} // namespace briselkit

namespace brisel
{
/** Icons of the header keys and the ENGAGE key; none shows the key's text. */
enum class Icon
{
    none = 0,
    menu = 1,
    save = 2,
    previous = 3,
    next = 4,
    undo = 5,
    redo = 6,
    settings = 7,
    help = 8,
    power = 9
};
} // namespace brisel
