// The plug-in's Windows-only paths, run under Wine with the shared code as it ships: the platform
// row of the update checker, the download folders in the temporary folder, the hand-over of a
// verified "-Setup.exe" to the shell, and the window-size setting in the application-data folder.
// Prints a table; exits non-zero when a check fails.
//   TessalineWindowsPaths <FakeInstaller.exe>

#include "editor/window/WindowSize.h"
#include "update/DownloadFile.h"
#include "update/DownloadFolders.h"
#include "update/Launcher.h"
#include "update/Platform.h"

#include <cmath>
#include <cstdio>

namespace update = orlensound::update;

namespace
{
// Count of rows whose check did not hold; main's exit status comes only from this, so every check
// has to go through row.
int failures = 0;

// Prints one Markdown table row (check, what the path gave, yes or NO) and adds one to failures
// when holds is false.
void row (const char* check, const juce::String& result, bool holds)
{
    std::printf ("| %s | %s | %s |\n", check, result.toRawUTF8(), holds ? "yes" : "NO");
    failures += holds ? 0 : 1;
}

// Polls every 50 ms until the file exists or the budget is spent; 10000 ms allows at most 200
// sleeps. The final existence test still counts a file that appeared during the last sleep.
bool waitFor (const juce::File& file, int milliseconds)
{
    for (int waited = 0; waited < milliseconds && !file.existsAsFile(); waited += 50)
        juce::Thread::sleep (50);
    return file.existsAsFile();
}
} // namespace

int main (int argc, char** argv)
{
    // Exactly one argument is expected; a usage error exits 2, apart from the 1 that means a check
    // failed.
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: TessalineWindowsPaths <FakeInstaller.exe>\n");
        return 2;
    }
    // Declared before any JUCE call so the GUI subsystem stays set up for every check below.
    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is resolved against the working directory; JUCE's getChildFile returns
    // an absolute path unchanged.
    const juce::File fakeInstaller (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    std::printf ("| Windows path | What it gave | Pass |\n|---|---|---|\n");

    const auto key = update::thisPlatformKey();
    const auto& platform = update::platformInfo (key);
    row ("platform key, OS word, installer ending", key + ", " + platform.osWord + ", " + platform.installerEnding,
         key == "win-x64" && juce::String (platform.osWord) == "Windows" &&
             juce::String (platform.installerEnding) == "-Setup.exe");

    const auto root = update::defaultDownloadRoot();
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // preparePrivateRoot is part of the condition, so it runs only when the name and temp-folder
    // tests already hold.
    row ("download root", root.getFullPathName(),
         root.getFileName() == "Orlen Sound Updates" && root.isAChildOf (temp) && update::preparePrivateRoot (root));

    const auto folder = update::makeDownloadFolder (root, "TessalineVocals");
    const auto installer = folder.getChildFile (update::installerFileName ("TessalineVocals", "9.9.9", key));
    update::DownloadFile download;
    juce::MemoryBlock program;
    // The chain stops at the first failing step, so written is true only when load, create, write
    // and flush all succeeded.
    const bool written = fakeInstaller.loadFileAsData (program) && download.create (installer) &&
                         download.write (program.getData(), program.getSize()) && download.flush();
    // Closed before the size check and the second create, so the file on disk is complete and no
    // handle is held open.
    download.close();
    update::DownloadFile again;
    // A second create on the same path must fail: an existing download must not be written over.
    row ("download written, and not written over", installer.getFullPathName(),
         written && installer.getSize() == (juce::int64) program.getSize() && !again.create (installer));

    update::lockDownload (installer);
    row ("verified download locked", installer.hasWriteAccess() ? "writable" : "read-only",
         !installer.hasWriteAccess());

    // An empty answer means the shell accepted the file. FakeInstaller then writes its own path
    // plus ".started", which is what swapping ".exe" for ".exe.started" gives.
    const auto answer = update::launchInstaller (installer);
    const bool started = waitFor (installer.withFileExtension (".exe.started"), 10000);
    row ("installer handed to the shell", answer.isEmpty() ? juce::String ("started") : answer,
         answer.isEmpty() && started);

    // This file is never written, so launching it must give exactly this refusal text.
    const auto missing = folder.getChildFile ("TessalineVocals-0.0.1-Setup.exe");
    const auto refused = update::launchInstaller (missing);
    row ("a missing installer", refused, refused == "Windows would not start the installer");

    // Must succeed even though the installer inside was made read-only.
    update::removeDownloadFolder (folder);
    row ("download folder removed, locked file and all", folder.exists() ? "still there" : "removed", !folder.exists());

    windowsize::save ("TessalineVocals", 1.25f);
    const auto settings = windowsize::options ("TessalineVocals").getDefaultFile();
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    // The read-back float is compared within 1e-4 rather than exactly, and printed to four
    // decimals.
    row ("window size saved and read back",
         settings.getFullPathName() + ": " + juce::String (windowsize::load ("TessalineVocals"), 4),
         settings.isAChildOf (appData) && settings.getParentDirectory().getFileName() == "Orlen Sound" &&
             settings.getFileName() == "TessalineVocals.settings" &&
             std::abs (windowsize::load ("TessalineVocals") - 1.25f) < 1.0e-4f);
    // Removed so the run leaves no settings behind in the application-data folder.
    settings.deleteFile();

    std::printf ("\n%s\n", failures == 0 ? "All Windows paths passed." : "Some Windows paths FAILED.");
    return failures == 0 ? 0 : 1;
}
