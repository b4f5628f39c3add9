#include "Presets.h"
#include "engine/TessixEngine.h"
#include "support/AllocationGuard.h"
#include "support/ChainRender.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
} // namespace

TEST (WholeChain, EveryFactoryProgramGivesASaneOutputOnVoiceAndNoise)
{
    // Output level window: within -12 dB and +6 dB of the input's RMS (measured over the same
    // span). The wet path alone must be no more than 12 dB below the input either.
    const std::pair<const char*, juce::AudioBuffer<float>> inputs[] {
        { "sung phrase", chain_render::sungInput (rate) }, { "noise", chain_render::noiseInput (rate, 1.5) }
    };
    const auto& programs = TSLVPresets::all();
    for (int program = 0; program < (int) programs.size(); ++program)
        for (const auto& [name, input] : inputs)
        {
            const auto in = chain_render::levelsOf (input);
            const auto out = chain_render::levelsOf (chain_render::renderProgram (program, input, rate));
            const auto where = std::string (programs[(size_t) program].name) + " on " + name;
            EXPECT_TRUE (out.finite) << where;
            EXPECT_LE (out.peak, 1.0f) << where;
            EXPECT_GT (out.rmsDb, in.rmsDb - 12.0) << where;
            EXPECT_LT (out.rmsDb, in.rmsDb + 6.0) << where;

            // With the mix at 100 % the output is the wet path; other mixes are checked again at 100 %.
            const auto& values = programs[(size_t) program].values;
            if (std::any_of (values.begin(), values.end(),
                             [] (const auto& v) { return juce::String (v.first) == "mix"; }))
            {
                const auto wet = chain_render::levelsOf (chain_render::renderProgram (
                    program, input, rate, [] (TSLVProcessor& p) { chain_render::setPlain (p, "mix", 1.0f); }));
                EXPECT_GT (wet.rmsDb, in.rmsDb - 12.0) << where << ", wet only";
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
