/*
 * Shows the embedded third-party notices text over the editor in a dimmed panel. The text view and
 * Close button are made on open and freed one message after the panel is hidden, so they exist
 * only around a showing. cardBounds is the one source of the card's place: paint draws it, resized
 * lays the children inside it and mouseDown dismisses on clicks outside it. Escape reaches
 * keyPressed directly, or through the escape catcher when the text view has focus.
 */
#include "editor/window/NoticesOverlay.h"

#include "editor/art/EmbeddedResources.h"

namespace orlennotices
{
namespace
{
    juce::String noticesText()
    {
        const auto bytes = brisel::resources::noticesFile ("THIRD-PARTY-NOTICES.txt");
        // A missing or empty resource gives an empty text, not a failure.
        if (bytes.data == nullptr || bytes.size <= 0)
            return {};
        return juce::String::fromUTF8 (bytes.data, bytes.size);
    }
} // namespace

Overlay::Overlay()
{
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
}

Overlay::~Overlay()
{
    // The text view holds a pointer to the escape catcher, which as a later member is destroyed
    // before the other members. Freeing the children here keeps the view from outliving it.
    closeButton.reset();
    view.reset();
}

void Overlay::build()
{
    view = std::make_unique<juce::TextEditor> (juce::String(), (juce::juce_wchar) 0);
    view->setMultiLine (true, false);
    view->setReadOnly (true);
    view->setCaretVisible (false);
    view->setScrollbarsShown (true);
    view->setColour (juce::TextEditor::backgroundColourId, viewColour);
    view->setColour (juce::TextEditor::textColourId, inkColour);
    view->setColour (juce::TextEditor::outlineColourId, inkColour.withAlpha (0.2f));
    view->setColour (juce::TextEditor::focusedOutlineColourId, inkColour.withAlpha (0.2f));
    view->setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    view->setText (noticesText(), false);
    view->moveCaretToTop (false);
    view->addKeyListener (&escapeCatcher);
    addAndMakeVisible (*view);

    closeButton = std::make_unique<juce::TextButton> ("Close");
    closeButton->setColour (juce::TextButton::buttonColourId, buttonColour);
    closeButton->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    closeButton->onClick = [this] { dismiss(); };
    closeButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (*closeButton);
}

void Overlay::open()
{
    if (view == nullptr)
        build();
    // A freshly built view and button have no bounds yet, and an unchanged panel size would not
    // call resized by itself.
    resized();
    setVisible (true);
    toFront (true);
    grabKeyboardFocus();
}

void Overlay::dismiss()
{
    setVisible (false);
    // Freeing now would delete the Close button inside its own click handler, so the children are
    // freed on a later message.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<Overlay> (this)]
        {
            // Opened again in between: keep the children (and where the text was scrolled to).
            if (safe == nullptr || safe->isVisible())
                return;
            safe->view.reset();
            safe->closeButton.reset();
        });
}

juce::Rectangle<int> Overlay::cardBounds() const
{
    const auto area = getLocalBounds();
    const int w = area.getWidth(), h = area.getHeight();
    // Worked example: a 960 x 600 panel gets a 720 x 560 card at (120, 20).
    const int cardWidth = juce::jlimit (240, 760, w) - 40;
    const int cardHeight = juce::jlimit (200, 600, h) - 40;
    return { area.getX() + (w - cardWidth) / 2, area.getY() + (h - cardHeight) / 2, cardWidth, cardHeight };
}

void Overlay::mouseDown (const juce::MouseEvent& event)
{
    // Clicks on the card itself, outside the children, do nothing.
    if (!cardBounds().contains (event.getPosition()))
        dismiss();
}

void Overlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.55f));

    const auto card = cardBounds();
    g.setColour (cardColour);
    g.fillRoundedRectangle (card.toFloat(), 8.0f);

    auto title = card.withHeight (juce::jmin (40, card.getHeight())).reduced (16, 0);
    g.setColour (inkColour);
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawText ("Third-party notices", title, juce::Justification::centredLeft, true);
}

bool Overlay::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        dismiss();
        return true;
    }
    return false;
}

bool Overlay::EscapeCatcher::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return overlay.keyPressed (key);
}

void Overlay::resized()
{
    if (view == nullptr || closeButton == nullptr)
        return;
    const auto card = cardBounds();
    // The button sits 16 in from the card's right edge and 18 up from its bottom. The view starts
    // below the 40-high title and ends 56 above the bottom, so a 560-high card gives it 460.
    closeButton->setBounds (card.getRight() - 112, card.getBottom() - 46, 96, 28);
    view->setBounds (card.getX() + 16, card.getY() + 44, card.getWidth() - 32, card.getHeight() - 100);
}

void addMenuItem (juce::PopupMenu& menu, Overlay& overlay)
{
    menu.addItem (juce::String::fromUTF8 ("Third-party notices\xe2\x80\xa6"),
                  [safe = juce::Component::SafePointer<Overlay> (&overlay)]
                  {
                      if (safe != nullptr)
                          safe->open();
                  });
}
} // namespace orlennotices
