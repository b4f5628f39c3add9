// Built into a copy of the plug-in's module (the VST3 wrapper and the shared code as the
// product has them) for ThreadLifetimeTest: an entry point that starts, inside the module,
// the background work that can outlive a plug-in instance.
#include "update/Launcher.h"
#include "update/UpdateChecker.h"
#include "update/support/CheckerProbe.h"

namespace
{
using namespace orlensound::update;

void startSlowCases()
{
    // A web page opened with an opener that runs on (the test puts one on the PATH).
    openWebPage ("https://example.com/");

    juce::Component host;
    UpdateSettings settings;
    settings.stopTimeoutMs = 100;

    // A job that ignores the request to stop; its checker goes before it ends.
    {
        UpdateChecker checker ("TessalineVocals", "1.0.0", host, nullptr, settings);
        UpdateCheckerProbe::startJob (checker, [] (UpdateChecker::Job&) { juce::Thread::sleep (1500); });
        juce::Thread::sleep (50);
    }

    // A job handing a download over to an opener that runs on, stopped on its way.
    {
        UpdateChecker checker ("TessalineVocals", "1.0.0", host, nullptr, settings);
        UpdateCheckerProbe::startJob (checker,
                                      [] (UpdateChecker::Job& job) {
                                          launchInstaller (juce::File ("/tmp/TessalineVocalsDemo-2.0.0.tar.gz"),
                                                           [&job] { return job.stopRequested(); });
                                      });
        juce::Thread::sleep (300);
    }
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) bool tslvProbeStartSlowCases()
{
    // The checker and its card belong to the module's own message thread.
    juce::WaitableEvent done;
    juce::MessageManager::callAsync (
        [&done]
        {
            startSlowCases();
            done.signal();
        });
    return done.wait (20000);
}
