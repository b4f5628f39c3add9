/*
 * Draws the update checker's card: a dimmed backdrop with a rounded card holding title, body,
 * release notes, a progress bar with its line, and two buttons. configure copies the checker's
 * state, release and failure texts into a CardFacts, takes strings and visibility flags from
 * cardTextsFor, then lays out; refreshProgress only updates the bar and its line, so it can run
 * during a download without relayout. resized measures the visible labels and button widths and
 * leaves placement to layoutCard. Escape dismisses the card except while the checker is verifying.
 */
#include "update/UpdateOverlay.h"

#include "update/UpdateCardLayout.h"
#include "update/UpdateCardTexts.h"

namespace orlensound::update
{
namespace
{
    // Hidden labels take no height; a visible one is wrapped at the column width, rounded up, plus
    // 4 pixels, so a height of 37.2 gives 42. jmax keeps the width at least 1.
    int measuredHeight (juce::Label& label, int columnWidth)
    {
        if (!label.isVisible())
            return 0;

        // Measured in the font the label is drawn in: a look-and-feel may swap the face.
        juce::AttributedString text;
        text.append (label.getText(), label.getLookAndFeel().getLabelFont (label));
        juce::TextLayout layout;
        layout.createLayout (text, (float) juce::jmax (1, columnWidth));
        return (int) std::ceil (layout.getHeight()) + 4;
    }
} // namespace

UpdateChecker::Overlay::Bar::Bar() { addChildComponent (progressBar); }

void UpdateChecker::Overlay::Bar::paint (juce::Graphics& g)
{
    // A negative value means an indeterminate bar; starting the 30 Hz animation from paint means
    // it runs only while the bar is on screen.
    if (value < 0.0 && isShowing() && !isTimerRunning())
        startTimerHz (30);

    // No percentage for a negative value; 0.426 shows as 43%.
    const auto text = value >= 0.0 ? juce::String (juce::roundToInt (value * 100.0)) + "%" : juce::String();
    getLookAndFeel().drawProgressBar (g, progressBar, getWidth(), getHeight(), value, text);
}

void UpdateChecker::Overlay::Bar::resized() { progressBar.setBounds (getLocalBounds()); }

void UpdateChecker::Overlay::Bar::timerCallback()
{
    // Stops once the value is determinate or the bar is hidden; paint starts it again if needed.
    if (value >= 0.0 || !isShowing())
        stopTimer();

    repaint();
}

UpdateChecker::Overlay::Overlay (UpdateChecker& owner) : checker (owner)
{
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);

    title.setFont (juce::Font (19.0f, juce::Font::bold));
    title.setJustificationType (juce::Justification::topLeft);
    body.setFont (juce::Font (14.5f));
    body.setJustificationType (juce::Justification::topLeft);
    progressLine.setFont (juce::Font (13.0f));
    progressLine.setJustificationType (juce::Justification::centredLeft);

    // The texts are measured at the column's full width, so they are drawn at it too;
    // with the label's default inset a measured text could be squeezed to fit.
    for (auto* label : { &title, &body, &progressLine })
        label->setBorderSize ({});

    notes.setMultiLine (true, true);
    notes.setReadOnly (true);
    notes.setScrollbarsShown (true);
    notes.setCaretVisible (false);
    notes.setFont (juce::Font (14.0f));
    // Escape pressed while the notes have focus reaches the card's handling through this listener.
    notes.addKeyListener (&escapeToCard);

    primary.setComponentID ("primary");
    secondary.setComponentID ("secondary");

    for (auto* button : { &primary, &secondary })
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setWantsKeyboardFocus (true);
    }

    // The primary action depends on the checker's state and is chosen there; secondary dismisses.
    primary.onClick = [this] { checker.primaryClicked(); };
    secondary.onClick = [this] { checker.dismiss(); };

    // All children start hidden; configure decides which are shown.
    for (auto* child :
         std::initializer_list<juce::Component*> { &title, &body, &notes, &bar, &progressLine, &primary, &secondary })
        addChildComponent (child);
}

void UpdateChecker::Overlay::configure()
{
    CardFacts facts;
    facts.state = checker.state;
    facts.currentVersion = checker.currentVersion;
    facts.releaseName = checker.release.name;
    facts.releaseVersion = checker.release.version.toString();
    facts.releaseNotes = checker.release.notes;
    facts.failureTitle = checker.cardTitle;
    facts.failureBody = checker.cardBody;
    facts.platformKey = checker.settings.platformKey;
    // cardTextsFor decides every string and visibility flag from these facts alone.
    const auto texts = cardTextsFor (facts);

    title.setText (texts.title, juce::dontSendNotification);
    body.setText (texts.body, juce::dontSendNotification);
    notes.setText (texts.notes, false);
    primary.setButtonText (texts.primary);
    secondary.setButtonText (texts.secondary);

    title.setVisible (texts.title.isNotEmpty());
    body.setVisible (texts.body.isNotEmpty());
    notes.setVisible (texts.showNotes);
    bar.setVisible (texts.showProgress);
    progressLine.setVisible (texts.showProgress);
    primary.setVisible (texts.primary.isNotEmpty());
    secondary.setVisible (texts.secondary.isNotEmpty());

    refreshProgress();
    // Called directly: the visibility changes above alter the measured heights but do not resize
    // the overlay, so nothing else would relayout.
    resized();
    repaint();

    // Focus is taken only while showing; the primary button gets it when visible, otherwise the
    // overlay itself so its key handling still applies.
    if (isShowing())
    {
        if (primary.isVisible())
            primary.grabKeyboardFocus();
        else
            grabKeyboardFocus();
    }
}

void UpdateChecker::Overlay::refreshProgress()
{
    bar.value = barValueFor (checker.state, checker.progress);
    progressLine.setText (progressLineFor (checker.state, checker.downloadedBytes, checker.installer.size),
                          juce::dontSendNotification);
    bar.repaint();
}

void UpdateChecker::Overlay::paint (juce::Graphics& g)
{
    // The whole overlay is dimmed with 55 percent black, and only the card rectangle gets the
    // look-and-feel's window background.
    g.fillAll (juce::Colours::black.withAlpha (0.55f));

    const auto cardColour = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    g.setColour (cardColour);
    g.fillRoundedRectangle (card.toFloat(), 10.0f);

    g.setColour (cardColour.contrasting (0.18f));
    const auto outline = card.toFloat();
    // Inset by half a pixel so the 1-pixel stroke falls on whole pixels inside the card; jmax
    // keeps the size from going negative.
    g.drawRoundedRectangle (outline.getX() + 0.5f, outline.getY() + 0.5f, juce::jmax (0.0f, outline.getWidth() - 1.0f),
                            juce::jmax (0.0f, outline.getHeight() - 1.0f), 10.0f, 1.0f);
}

bool UpdateChecker::Overlay::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey && checker.escapeDismisses())
        checker.dismiss();

    // Every key counts as handled, so none reaches the host while the card has focus; Escape
    // dismisses except in the verifying state.
    return true;
}

bool UpdateChecker::Overlay::EscapeToCard::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Other keys return false so the notes editor still handles them.
    return key.isKeyCode (juce::KeyPress::escapeKey) && card.keyPressed (key);
}

void UpdateChecker::Overlay::resized()
{
    CardMeasures measures;
    measures.width = getWidth();
    measures.height = getHeight();

    // Only title and body are measured here; layoutCard places everything else, taking the
    // buttons' best widths at a height of 34.
    const auto columnWidth = cardColumnWidth (getWidth());
    measures.titleHeight = measuredHeight (title, columnWidth);
    measures.bodyHeight = measuredHeight (body, columnWidth);
    measures.notesVisible = notes.isVisible();
    measures.barVisible = bar.isVisible();
    measures.primaryVisible = primary.isVisible();
    measures.secondaryVisible = secondary.isVisible();
    measures.primaryBestWidth = primary.getBestWidthForHeight (34);
    measures.secondaryBestWidth = secondary.getBestWidthForHeight (34);

    const auto layout = layoutCard (measures);
    card = layout.card;
    title.setBounds (layout.title);
    body.setBounds (layout.body);
    notes.setBounds (layout.notes);
    bar.setBounds (layout.bar);
    progressLine.setBounds (layout.progressLine);
    primary.setBounds (layout.primary);
    secondary.setBounds (layout.secondary);
}
} // namespace orlensound::update
