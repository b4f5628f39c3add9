#pragma once

#include <juce_core/juce_core.h>

namespace orlensound::update
{
// What the update card shows in one state, worked out from the checker's data.
struct CardFacts
{
    int state = 0;
    juce::String currentVersion;
    juce::String releaseName;    // empty when no release was found
    juce::String releaseVersion; // as text
    juce::String releaseNotes;
    juce::String failureTitle, failureBody;
    juce::String platformKey; // chooses how the download is handed over (Platform.h)
};

struct CardTexts
{
    juce::String title, body, notes, primary, secondary;
    bool showNotes = false;
    bool showProgress = false;
};

CardTexts cardTextsFor (const CardFacts& facts);

// The line under the progress bar: "1.3 of 5.2 MB", or the checking text in state 5.
juce::String progressLineFor (int state, juce::int64 downloadedBytes, juce::int64 installerSize);

// The bar's value: the progress, or -1 (no amount shown) while the download is checked.
double barValueFor (int state, double progress);
} // namespace orlensound::update
