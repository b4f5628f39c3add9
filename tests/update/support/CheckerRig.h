/*
 * Builds a full UpdateChecker for integration tests that talks only to a loopback LocalServer.
 * Tests first call publish and serveInstaller to set what the server answers, then call
 * makeChecker, which takes its settings from settings(). They then drive the checker with
 * checkAndStartDownload and waitForState, which pump the message loop while waiting. Afterwards
 * they read launched and pagesOpened to see what the checker tried to open. launchAnswer sets what
 * the fake launcher returns.
 */
#pragma once

#include "update/UpdateChecker.h"
#include "update/support/CheckerProbe.h"
#include "update/support/LocalServer.h"
#include "update/support/MessagePump.h"
#include "update/support/TempFolder.h"
#include "update/support/TestSigning.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace update_test
{
using orlensound::update::UpdateChecker;
using Probe = orlensound::update::UpdateCheckerProbe;

// A whole checker wired to a local server (plain http on 127.0.0.1, let through by
// allowHttpLocal), a throwaway key, a private download folder and a recording launcher.
struct CheckerRig
{
    LocalServer server;
    TestKeyPair keys;
    TempFolder temp { "tslv-checker" };
    juce::File root = temp.folder.getChildFile ("Orlen Sound Updates");
    // The parent component handed to the checker. The constructor sizes it so the card has room to
    // lay out.
    juce::Component host;

    // Held by the launch callback while it records the file and reads launchAnswer.
    juce::CriticalSection lock;
    juce::StringArray launched;
    // Returned unchanged by every launch call; it is empty unless a test sets it.
    juce::String launchAnswer;
    juce::StringArray pagesOpened;

    CheckerRig() { host.setSize (960, 600); }

    orlensound::update::UpdateSettings settings()
    {
        orlensound::update::UpdateSettings s;
        s.updateListAddress = server.address ("/updates/manifest.json");
        s.publicKey = keys.publicKey();
        s.allowHttpLocal = true;
        s.platformKey = "linux-x64";
        // Left empty so that no system version is given to the checker.
        s.systemVersion = std::nullopt;
        s.downloadRoot = root;
        // The second argument is ignored. The answer is whatever launchAnswer holds at the moment
        // of the call.
        s.launch = [this] (const juce::File& file, const std::function<bool()>&)
        {
            const juce::ScopedLock held (lock);
            launched.add (file.getFullPathName());
            return launchAnswer;
        };
        s.openPage = [this] (const juce::String& page) { pagesOpened.add (page); };
        return s;
    }

    std::unique_ptr<UpdateChecker> makeChecker (const juce::String& version = "1.0.0")
    {
        return std::make_unique<UpdateChecker> ("TessalineVocals", version, host, nullptr, settings());
    }

    // Publishes a signed list offering one release with installers on the given platforms.
    void publish (const juce::String& version, const juce::MemoryBlock& installer,
                  const juce::StringArray& platforms = { "linux-x64" }, const juce::String& extraInstallerFields = {},
                  const juce::String& productKey = "TessalineVocalsDemo")
    {
        // Every platform gets the same URL, hash and size, so all entries point at the one
        // /dl/installer route. extraInstallerFields is appended right after size, so it must begin
        // with a comma.
        juce::StringArray entries;

        for (const auto& platform : platforms)
            entries.add ("\"" + platform + "\": { \"url\": \"" + server.address ("/dl/installer") +
                         "\", \"sha256\": \"" + sha256Hex (installer) + "\", \"size\": " +
                         juce::String ((juce::int64) installer.getSize()) + extraInstallerFields + " }");

        // allowed_hosts lists only downloads.example.com, yet the installer URL is http on
        // 127.0.0.1. The url table shows such addresses pass when allowHttpLocal is on. version
        // fills both the release page path and the version field.
        const auto payload =
            "{ \"schema\": 1, \"issued\": \"2025-03-01\", \"allowed_hosts\": [\"downloads.example.com\"], "
            "\"products\": { \"" +
            productKey +
            "\": { \"name\": \"Tessaline Vocals\", \"notes\": \"Cleaner doubling.\", \"page\": "
            "\"https://example.com/releases/" +
            version + "\", \"version\": \"" + version + "\", \"platforms\": { " + entries.joinIntoString (", ") +
            " } } } }";

        Reply list;
        // The payload is wrapped in an envelope from the throwaway key, whose public half
        // settings() hands to the checker.
        list.body = bytesOf (keys.envelopeFor (payload));
        server.route ("/updates/manifest.json", list);
    }

    // A chunkBytes of 0 sends the body in one piece. A nonzero size plus a delay slows the
    // download so tests can act while it is under way.
    void serveInstaller (const juce::MemoryBlock& body, size_t chunkBytes = 0, int chunkDelayMs = 0)
    {
        Reply reply;
        reply.body = body;
        reply.chunkBytes = chunkBytes;
        reply.chunkDelayMs = chunkDelayMs;
        server.route ("/dl/installer", reply);
    }

    juce::Array<juce::File> downloadFolders() const
    {
        // This search does not recurse. It matches only direct children whose names start with the
        // product key followed by a hyphen.
        return root.findChildFiles (juce::File::findDirectories, false, "TessalineVocalsDemo-*");
    }

    static bool waitForState (UpdateChecker& checker, int state, int timeoutMs = 15000)
    {
        // state is compared as an int, so callers pass enum values such as
        // UpdateChecker::available.
        return pumpUntil ([&] { return checker.getState() == state; }, timeoutMs);
    }

    // Checks for updates and, once a release is offered, starts its download; false
    // when no release was offered.
    static bool checkAndStartDownload (UpdateChecker& checker)
    {
        checker.checkNow();

        // After the default 15 seconds without reaching available, this gives up and returns
        // false.
        if (!waitForState (checker, UpdateChecker::available))
            return false;

        Probe::primary (checker);
        return true;
    }

    static juce::MemoryBlock installerBytes (size_t size)
    {
        juce::MemoryBlock block (size);
        // Each byte is i*7+3 cut to a char, giving 3, 10, 17 and so on. The content is therefore
        // neither empty nor all zeros, and the hash and size checks see real data.
        for (size_t i = 0; i < size; ++i)
            block[i] = (char) (i * 7 + 3);
        return block;
    }
};
} // namespace update_test
