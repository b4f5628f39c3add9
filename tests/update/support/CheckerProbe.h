/*
 * Gives tests static access to UpdateChecker's internal state and to its overlay card's child
 * widgets. It also drives the checker the way button clicks and background jobs would. Every
 * member forwards to the checker or the overlay and keeps nothing of its own, so tests never
 * create a probe. show and setProgress write fields straight into the checker and then have the
 * card refresh so it reflects them.
 */
#pragma once

#include "update/UpdateChecker.h"
#include "update/UpdateOverlay.h"

namespace orlensound::update
{
// Reaches inside the checker and its card for tests.
struct UpdateCheckerProbe
{
    using Checker = UpdateChecker;

    // This pointer may be null, which is why setProgress checks it before refreshing.
    static Checker::Overlay* overlay (Checker& c) { return c.overlay.get(); }
    static int generation (const Checker& c) { return c.generation; }
    static bool hasJob (const Checker& c) { return c.job != nullptr; }
    static const juce::String& cardTitle (const Checker& c) { return c.cardTitle; }
    static const juce::String& cardBody (const Checker& c) { return c.cardBody; }
    static const juce::String& downloadedFile (const Checker& c) { return c.downloadedFile; }
    static double progress (const Checker& c) { return c.progress; }
    static juce::int64 downloadedBytes (const Checker& c) { return c.downloadedBytes; }
    static Release& release (Checker& c) { return c.release; }
    static Installer& installer (Checker& c) { return c.installer; }

    static void primary (Checker& c) { c.primaryClicked(); }
    static void dismiss (Checker& c) { c.dismiss(); }

    // The state, title and body are written before showCard so the card it builds reads the new
    // values.
    static void show (Checker& c, Checker::State state, const juce::String& title = {}, const juce::String& body = {})
    {
        c.state = state;
        c.cardTitle = title;
        c.cardBody = body;
        c.showCard();
    }

    static void setProgress (Checker& c, juce::int64 bytes, double fraction)
    {
        c.downloadedBytes = bytes;
        c.progress = fraction;

        // The fields are updated even when no card exists; only the redraw is skipped.
        if (c.overlay != nullptr)
            c.overlay->refreshProgress();
    }

    // The job body receives the Job, which tests can pass to post to send changes back to the
    // checker.
    static void startJob (Checker& c, std::function<void (Checker::Job&)> body) { c.startJob (std::move (body)); }
    static void stopJob (Checker& c) { c.stopJob(); }

    static void post (Checker::Job& job, std::function<void (Checker&)> change)
    {
        Checker::post (job, std::move (change));
    }

    // The card's children.
    static juce::Label& title (Checker::Overlay& o) { return o.title; }
    static juce::Label& body (Checker::Overlay& o) { return o.body; }
    static juce::Label& progressLine (Checker::Overlay& o) { return o.progressLine; }
    static juce::TextEditor& notes (Checker::Overlay& o) { return o.notes; }
    static Checker::Overlay::Bar& bar (Checker::Overlay& o) { return o.bar; }
    static juce::TextButton& primaryButton (Checker::Overlay& o) { return o.primary; }
    static juce::TextButton& secondaryButton (Checker::Overlay& o) { return o.secondary; }
    static juce::Rectangle<int> card (const Checker::Overlay& o) { return o.card; }
};
} // namespace orlensound::update
