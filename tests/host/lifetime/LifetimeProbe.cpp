// Built into a copy of the plug-in's module (the VST3 wrapper and the shared code as the
// product has them) for ThreadLifetimeTest: an entry point that starts, inside the module,
// the background work that can outlive a plug-in instance.
#include "update/Launcher.h"
#include "update/UpdateChecker.h"
#include "update/support/CheckerProbe.h"

#include <memory>

namespace
{
using namespace orlensound::update;

bool startSlowCases()
{
    // A web page opened with an opener that runs on (the test puts one on the PATH).
    openWebPage ("https://example.com/");

    juce::Component host;
    UpdateSettings settings;

    // A job that ignores the request to stop; its checker (the editor closing) goes before
    // it ends, at once: the host's message thread is not kept waiting.
    double closingMs = 0.0;
    {
        auto checker = std::make_unique<UpdateChecker> ("TessalineVocals", "1.0.0", host, nullptr, settings);
        UpdateCheckerProbe::startJob (*checker, [] (UpdateChecker::Job&) { juce::Thread::sleep (1500); });
        juce::Thread::sleep (50);
        const auto started = juce::Time::getMillisecondCounterHiRes();
        checker.reset();
        closingMs = juce::Time::getMillisecondCounterHiRes() - started;
    }
    settings.stopTimeoutMs = 100;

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
    return closingMs < 100.0;
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) bool tslvProbeStartSlowCases()
{
    // The checker and its card belong to the module's own message thread.
    juce::WaitableEvent done;
    bool closedAtOnce = false;
    juce::MessageManager::callAsync (
        [&done, &closedAtOnce]
        {
            closedAtOnce = startSlowCases();
            done.signal();
        });
    return done.wait (20000) && closedAtOnce;
}
