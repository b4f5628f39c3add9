// A save or a restore that a host makes on one of its threads while a program is going in waits
// for the program to be in whole: the save writes the program's values, not some old and some
// new, and the restore is what is left, not the rest of the preset on top of it.

#include "CoreTestSupport.h"
#include "PluginProcessor.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace core_test;
using namespace std::chrono_literals;

namespace
{
/** The first time snap (the first value a preset sets) moves, starts `meanwhile` on a thread of
    its own and holds the preset there until that has ended or half a second has passed: time
    enough for it to end unless it waits for the program to be in. */
class WhileAProgramGoesIn : juce::AudioProcessorParameter::Listener
{
public:
    WhileAProgramGoesIn (TSLVProcessor& processor, std::function<void()> action) :
        p (processor), meanwhile (std::move (action))
    {
        param (p, "snap").addListener (this);
    }

    ~WhileAProgramGoesIn() override
    {
        param (p, "snap").removeListener (this);
        if (other.joinable())
            other.join();
    }

    /** Waits for `meanwhile` to end (it ends at the latest once the program is in). */
    bool ended()
    {
        if (other.joinable())
            other.join();
        return done.load();
    }

private:
    void parameterValueChanged (int, float) override
    {
        if (started.exchange (true))
            return;
        other = std::thread (
            [this]
            {
                meanwhile();
                done = true;
            });
        test_support::waitFor ([this] { return done.load(); }, 500ms);
    }
    void parameterGestureChanged (int, bool) override {}

    TSLVProcessor& p;
    std::function<void()> meanwhile;
    std::thread other;
    std::atomic<bool> started { false }, done { false };
};

/** A saved state as text, so that a difference reads as values. */
juce::String asText (const juce::MemoryBlock& state)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    return xml != nullptr ? xml->toString() : juce::String ("(not a state)");
}

constexpr int crushedLead = 11; // sets snap, then crush to 0.85 among the rest
} // namespace

TEST (StateLock, ASaveOrRestoreWhileAProgramGoesInWaitsForItToBeInWhole)
{
    struct Case
    {
        const char* name;
        bool programFromAHostThread, restoreMeanwhile;
    };
    for (const auto& c : { Case { "program on the message thread, a save meanwhile", false, false },
                           Case { "program from a host thread, a save meanwhile", true, false },
                           Case { "program from a host thread, a restore meanwhile", true, true } })
    {
        SCOPED_TRACE (c.name);
        TSLVProcessor p;
        userSets (p, "snap", 0.3f);
        userSets (p, "crush", 0.2f);
        const auto session = stateOf (p);

        juce::MemoryBlock saved;
        float crushWhenTheHostWentOn = -1.0f;
        {
            WhileAProgramGoesIn meanwhile (p,
                                           [&]
                                           {
                                               if (c.restoreMeanwhile)
                                                   restore (p, session);
                                               else
                                                   p.getStateInformation (saved);
                                           });
            const auto choose = [&]
            {
                p.setCurrentProgram (crushedLead);
                crushWhenTheHostWentOn = plain (p, "crush");
            };
            if (c.programFromAHostThread)
                EXPECT_TRUE (onAHostThread (choose, 30000));
            else
                choose();
            ASSERT_TRUE (meanwhile.ended()) << "the program never started going in";
        }
        pumpPendingMessages();

        if (c.restoreMeanwhile)
        {
            EXPECT_EQ (asText (stateOf (p)), asText (session)) << "the restore is all that is left";
            EXPECT_NEAR (plain (p, "crush"), 0.2f, 1.0e-6f);
        }
        else
        {
            EXPECT_EQ (asText (saved), asText (stateOf (p))) << "the save holds the program whole";
            EXPECT_NEAR (crushWhenTheHostWentOn, 0.85f, 1.0e-6f) << "the program was in when its call returned";
        }
    }
}
