#include "update/UpdateCardTexts.h"

namespace orlensound::update
{
namespace
{
    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

    juce::String megabytes (juce::int64 bytes) { return juce::String ((double) bytes / 1000000.0, 1); }
} // namespace

CardTexts cardTextsFor (const CardFacts& facts)
{
    const auto name = facts.releaseName.isNotEmpty() ? facts.releaseName : juce::String ("this plug-in");
    const auto& v = facts.releaseVersion;
    CardTexts texts;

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
            texts.primary = "Download and install";
            texts.secondary = "Later";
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
            texts.title = "Close your DAW to finish";
            texts.body = "The installer opens next. Save your session and quit your DAW (and any other app using " +
                         name + ") before you click Install -- a plug-in that is in use cannot be replaced.";
            texts.primary = "Open the installer";
            texts.secondary = "Later";
            break;
        case 7:
            texts.title = "The installer is open";
            texts.body = "Save your work, close your DAW, then follow the installer's steps. " + name + " " + v +
                         " is ready the next time you open your DAW.";
            texts.primary = "OK";
            break;
        case 8:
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
    if (state == 5)
        return "Checking size and checksum" + ellipsis;

    return megabytes (downloadedBytes) + " of " + megabytes (installerSize) + " MB";
}

double barValueFor (int state, double progress) { return state == 5 ? -1.0 : progress; }
} // namespace orlensound::update
