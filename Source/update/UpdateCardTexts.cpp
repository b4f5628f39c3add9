/*
 * Turns the checker's state number and facts into the card's words. cardTextsFor chooses the
 * title, body and button labels for states 1 to 8, taking the hand-over wording from the platform
 * table and filling in {name} and {version}. progressLineFor and barValueFor give the line and
 * value under the bar, and state 5 shows a check with no amount. The notes text is filled in for
 * every state, with a placeholder when the release has none.
 */
#include "update/UpdateCardTexts.h"

#include "update/Platform.h"

namespace orlensound::update
{
namespace
{
    // A single ellipsis character, U+2026, rather than three dots.
    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

    // Decimal megabytes with one decimal place: 5,200,000 bytes gives "5.2".
    juce::String megabytes (juce::int64 bytes) { return juce::String ((double) bytes / 1000000.0, 1); }
} // namespace

CardTexts cardTextsFor (const CardFacts& facts)
{
    // Used in the bodies and the downloading title when the release has no name.
    const auto name = facts.releaseName.isNotEmpty() ? facts.releaseName : juce::String ("this plug-in");
    const auto& v = facts.releaseVersion;
    const auto& handOver = platformInfo (facts.platformKey).handOver;
    const auto fill = [&] (const char* text)
    { return juce::String (juce::CharPointer_UTF8 (text)).replace ("{name}", name).replace ("{version}", v); };
    CardTexts texts;

    // A state without a case, such as 0, leaves the title, body and buttons empty, so the card
    // shows no buttons.
    switch (facts.state)
    {
        case 1:
            texts.title = "Checking for updates" + ellipsis;
            texts.body = "Asking the Orlen Sound update server for the latest version.";
            texts.secondary = "Cancel";
            break;
        case 2:
            texts.title = "You're up to date (" + facts.currentVersion + ")";
            texts.body = "There is no newer version of " + name + ".";
            texts.primary = "OK";
            break;
        case 3:
            texts.title = "Version " + v + " is available";
            texts.body = "You have " + facts.currentVersion + ". What's new:";
            texts.primary = handOver.downloadButton;
            texts.secondary = "Later";
            // State 3 is the only one that asks for the notes to be shown.
            texts.showNotes = true;
            break;
        case 4:
            texts.title = "Downloading " + name + " " + v + ellipsis;
            texts.body = "You can keep working while it downloads.";
            texts.secondary = "Cancel";
            texts.showProgress = true;
            break;
        case 5:
            texts.title = "Checking the download" + ellipsis;
            texts.body = "Making sure it is exactly the signed release.";
            texts.showProgress = true;
            break;
        case 6:
            texts.title = handOver.readyTitle;
            texts.body = fill (handOver.readyBody);
            texts.primary = handOver.openButton;
            texts.secondary = "Later";
            break;
        case 7:
            texts.title = handOver.openedTitle;
            texts.body = fill (handOver.openedBody);
            texts.primary = "OK";
            break;
        case 8:
            // The failure words come from the facts as they are, so whoever failed decides them.
            texts.title = facts.failureTitle;
            texts.body = facts.failureBody;
            texts.primary = "Open download page";
            texts.secondary = "Close";
            break;
        default:
            break;
    }

    texts.notes = facts.releaseNotes.isNotEmpty() ? facts.releaseNotes : juce::String ("(No release notes.)");
    return texts;
}

juce::String progressLineFor (int state, juce::int64 downloadedBytes, juce::int64 installerSize)
{
    // While the download is checked, its byte counts are not shown.
    if (state == 5)
        return "Checking size and checksum" + ellipsis;

    return megabytes (downloadedBytes) + " of " + megabytes (installerSize) + " MB";
}

// -1 tells the bar to show no amount during the check in state 5.
double barValueFor (int state, double progress) { return state == 5 ? -1.0 : progress; }
} // namespace orlensound::update
