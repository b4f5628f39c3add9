#include "Presets.h"
#include "engine/TessixEngine.h"
#include "support/AllocationGuard.h"
#include "support/ChainRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
} // namespace

TEST (WholeChain, EveryFactoryProgramGivesASaneOutputOnVoiceAndNoise)
{
    // Output level window: within -12 dB and +6 dB of the input's RMS (measured over the same
    // span). The wet path alone must be no more than 12 dB below the input either. The first
    // phrase of the sung line and half a second of noise keep this quick; vocal_chain levels
    // renders the whole line.
    const juce::AudioBuffer<float> inputs[] { chain_render::sungInput (rate, 1.3, 0.25),
                                              chain_render::noiseInput (rate, 0.5, 0.25) };
    const char* inputNames[] { "sung phrase", "noise" };
    const auto& programs = TSLVPresets::all();

    // Processors are made and set on this (the message) thread and rendered on worker threads,
    // as a host's audio threads would.
    struct Job
    {
        int program, input;
        bool wetOnly;
        std::unique_ptr<TSLVProcessor> processor;
        chain_render::Levels levels;
    };
    std::vector<Job> jobs;
    for (int program = 0; program < (int) programs.size(); ++program)
    {
        const auto& values = programs[(size_t) program].values;
        const bool mixed =
            std::any_of (values.begin(), values.end(), [] (const auto& v) { return juce::String (v.first) == "mix"; });
        for (int input = 0; input < 2; ++input)
        {
            jobs.push_back ({ program, input, false, chain_render::processorOn (program), {} });
            if (mixed) // checked again at 100 %, where the output is the wet path alone
                jobs.push_back ({ program,
                                  input,
                                  true,
                                  chain_render::processorOn (program, [] (TSLVProcessor& p)
                                                             { chain_render::setPlain (p, "mix", 1.0f); }),
                                  {} });
        }
    }

    std::atomic<size_t> next { 0 };
    std::vector<std::thread> workers;
    const unsigned threads = std::clamp (std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back (
            [&]
            {
                for (size_t j; (j = next++) < jobs.size();)
                    jobs[j].levels =
                        chain_render::levelsOf (chain_render::render (*jobs[j].processor, inputs[jobs[j].input], rate));
            });
    for (auto& worker : workers)
        worker.join();

    for (const auto& job : jobs)
    {
        const auto in = chain_render::levelsOf (inputs[job.input]);
        const auto& out = job.levels;
        const auto where = std::string (programs[(size_t) job.program].name) + " on " + inputNames[job.input] +
                           (job.wetOnly ? ", wet only" : "");
        EXPECT_TRUE (out.finite) << where;
        EXPECT_LE (out.peak, 1.0f) << where;
        EXPECT_GT (out.rmsDb, in.rmsDb - 12.0) << where;
        if (!job.wetOnly)
        {
            EXPECT_LT (out.rmsDb, in.rmsDb + 6.0) << where;
        }
    }
}

TEST (WholeChain, SwitchingStagesOnAndOffAllocatesNothing)
{
    tslv::TessixSettings s;
    tslv::TessixEngine engine;
    engine.prepare (rate, 512, false, s);
    auto input = chain_render::sungInput (rate);
    juce::AudioBuffer<float> block (2, 512);

    auto run = [&] (int blocks, int offset)
    {
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, ((offset + b) * 512) % (input.getNumSamples() - 512), 512);
            engine.process (block, s);
        }
    };
    run (20, 0);
    EXPECT_NO_ALLOCATION ({
        s.doubler = false;
        run (40, 20);
        s.doubler = true; // back from idle: the delay line and filter are cleared
        s.crush = 1.0f;
        s.shine = 0.0f;
        run (20, 60);
        s.crush = 0.0f;
        s.shine = 1.0f;
        s.pitch = 0;
        run (20, 80);
        s.pitch = 3;
        s.doubler = false;
        run (5, 100);
        s.doubler = true; // back during the flush
        run (20, 105);
    });
}
