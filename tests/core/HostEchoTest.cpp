#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace core_test;

namespace
{
/** The snap value the plug-in last told a host of from its message thread, as the VST3 wrapper
    hears it. */
struct HostView : juce::AudioProcessorListener
{
    explicit HostView (TSLVProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostView() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == 0 && juce::MessageManager::existsAndIsCurrentThread())
            toldSnap = value;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    TSLVProcessor& processor;
    std::atomic<float> toldSnap { -1.0f };
};

/** A value a host hands over from a thread of its own, as its batch of parameter changes. */
void hostHandsOverSnap (TSLVProcessor& p, float value)
{
    std::thread ([&] { param (p, "snap").setValueNotifyingHost (value); }).join();
}

void waitMs (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }
} // namespace

// A host chooses "Tune / Retune 3" from its own thread, so the plug-in reports the preset's snap
// (0.935) from its message thread; a host may keep that report and hand it back after it has
// restored a session. The first hand-over of exactly that value shortly after the restore is
// refused, and the host is told the restored value again; any other value, a second hand-over,
// or one long after the program or the restore goes in.
TEST (HostEcho, ThePresetsValueHandedBackJustAfterARestoreIsRefusedOnce)
{
    constexpr float preset = 0.935f, session = 0.3f;
    struct Case
    {
        const char* name;
        int msBeforeRestore, msBeforeHandOver;
        std::vector<float> handedOver, snapAfterEach;
    };
    const Case cases[] {
        { "the report handed back", 0, 0, { preset }, { session } },
        { "handed back twice before the host is told again", 0, 0, { preset, preset }, { session, preset } },
        { "another value first", 0, 0, { 0.5f, preset }, { 0.5f, preset } },
        { "restored long after the program", 1100, 0, { preset }, { preset } },
        { "handed back long after the restore", 0, 1100, { preset }, { preset } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TSLVProcessor p;
        HostView host (p);
        userSets (p, "snap", session);
        const auto saved = stateOf (p);

        ASSERT_TRUE (onAHostThread ([&] { p.setCurrentProgram (8); }));
        ASSERT_NEAR (plain (p, "snap"), preset, 1.0e-6f);
        waitMs (c.msBeforeRestore);
        std::thread ([&] { restore (p, saved); }).join();
        pumpPendingMessages();
        host.toldSnap = -1.0f;
        waitMs (c.msBeforeHandOver);

        for (size_t i = 0; i < c.handedOver.size(); ++i)
        {
            hostHandsOverSnap (p, c.handedOver[i]);
            EXPECT_NEAR (plain (p, "snap"), c.snapAfterEach[i], 1.0e-6f) << "hand-over " << i;
            EXPECT_NEAR (param (p, "snap").getValue(), c.snapAfterEach[i], 1.0e-6f) << "hand-over " << i;
        }
        if (c.snapAfterEach.back() == session)
        {
            EXPECT_EQ (stateOf (p), saved);
            EXPECT_TRUE (pumpMessagesUntil ([&] { return host.toldSnap.load() == session; }))
                << "the host is told the restored value again";
        }
    }
}
