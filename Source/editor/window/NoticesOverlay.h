#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orlennotices
{
/** The third-party notices panel: lies over the whole editor, dims it and shows a
    card with a title, the notices text in a scrollable read-only monospaced view and
    a "Close" button. Escape, a click outside the card or "Close" hide it; its text
    view and button are freed on the next message, so a closed panel holds no text. */
class Overlay : public juce::Component
{
public:
    Overlay();
    ~Overlay() override;

    /** Shows the panel in front with keyboard focus, building the text view and the
        button when they are missing (an open panel keeps its text and scroll position). */
    void open();

    /** Hides the panel at once and frees its children later, unless it opens again first. */
    void dismiss();

    /** The card: centred, between 200 x 160 and 720 x 560, 20 in from the panel's edges. */
    juce::Rectangle<int> cardBounds() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    juce::Colour cardColour { 0xff1c1e22 };
    juce::Colour inkColour { 0xffe8e8e8 };
    juce::Colour buttonColour { 0xff3a78f2 };
    juce::Colour viewColour { 0xff121417 };

private:
    // A read-only text view keeps Escape for itself in some library versions; this
    // catches it first, so Escape closes the panel wherever the focus is inside it.
    struct EscapeCatcher : juce::KeyListener
    {
        explicit EscapeCatcher (Overlay& o) : overlay (o) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
        Overlay& overlay;
    };

    std::unique_ptr<juce::TextEditor> view;
    std::unique_ptr<juce::TextButton> closeButton;
    EscapeCatcher escapeCatcher { *this };

    void build();

    JUCE_DECLARE_NON_COPYABLE (Overlay)
};

/** Adds "Third-party notices…" to a menu; choosing it opens the panel when it still exists. */
void addMenuItem (juce::PopupMenu& menu, Overlay& overlay);
} // namespace orlennotices
