#pragma once

#include "update/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlensound::update
{
// The update card: dims the host and shows a centred card with a title, a body,
// the release notes, a progress bar with its line and up to two buttons. It reads
// the checker's state and data; every decision stays with the checker.
class UpdateChecker::Overlay : public juce::Component
{
public:
    class Bar : public juce::Component, private juce::Timer
    {
    public:
        Bar();

        void paint (juce::Graphics& g) override;
        void resized() override;

        // True while the bar without an amount redraws itself.
        bool isAnimating() const { return isTimerRunning(); }

        double value = 0.0; // 0 to 1, or negative for a bar without an amount

    private:
        void timerCallback() override;

        double innerValue = 0.0;
        juce::ProgressBar progressBar { innerValue };
    };

    explicit Overlay (UpdateChecker& owner);

    // Sets every text and visibility for the checker's current state.
    void configure();

    // Updates the bar and the progress line from the checker.
    void refreshProgress();

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    friend struct UpdateCheckerProbe;

    // Hands Escape to the card while the release notes have the focus, whatever the
    // text view would do with it.
    struct EscapeToCard : juce::KeyListener
    {
        explicit EscapeToCard (Overlay& o) : card (o) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
        Overlay& card;
    };

    UpdateChecker& checker;
    EscapeToCard escapeToCard { *this };
    juce::Label title, body, progressLine;
    juce::TextEditor notes;
    Bar bar;
    juce::TextButton primary, secondary;
    juce::Rectangle<int> card;
};
} // namespace orlensound::update
