/*
 * Renders every factory program on a sung phrase and on noise at 48 kHz, and prints each output's
 * RMS and peak beside the input's as a table row. A program passes when both renders are finite,
 * peak at or below 1, and keep their RMS within -12 dB to +6 dB of their input. Returns 1 if any
 * program fails, otherwise 0.
 */
#include "Commands.h"

#include "Presets.h"
#include "support/ChainRender.h"

#include <cstdio>

namespace vocal_chain
{
int printProgramLevels()
{
    constexpr double rate = 48000.0;
    const auto sung = chain_render::sungInput (rate);
    const auto noise = chain_render::noiseInput (rate);
    const auto sungIn = chain_render::levelsOf (sung), noiseIn = chain_render::levelsOf (noise);

    std::printf ("Whole chain at %.0f Hz, host blocks of 512. Levels in dBFS over the whole render.\n\n", rate);
    std::printf ("| # | Program | Sung RMS | Sung peak | Noise RMS | Noise peak | Checks |\n");
    std::printf ("|---|---|---|---|---|---|---|\n");
    std::printf ("| | (input) | %.1f | %.1f | %.1f | %.1f | |\n", sungIn.rmsDb, sungIn.peakDb, noiseIn.rmsDb,
                 noiseIn.peakDb);

    int failures = 0;
    const auto& programs = TSLVPresets::all();
    for (int program = 0; program < (int) programs.size(); ++program)
    {
        const auto s = chain_render::levelsOf (chain_render::renderProgram (program, sung, rate));
        const auto n = chain_render::levelsOf (chain_render::renderProgram (program, noise, rate));
        // The same window the whole-chain test holds: -12 dB to +6 dB of the input RMS, no sample above 1.
        auto sane = [] (const chain_render::Levels& out, const chain_render::Levels& in)
        { return out.finite && out.peak <= 1.0f && out.rmsDb > in.rmsDb - 12.0 && out.rmsDb < in.rmsDb + 6.0; };
        // For example, a sung input at -20 dBFS RMS passes only with an output RMS strictly
        // between -32 and -14 dBFS.
        const bool ok = sane (s, sungIn) && sane (n, noiseIn);
        failures += ok ? 0 : 1;
        std::printf ("| %d | %s | %.1f | %.1f | %.1f | %.1f | %s |\n", program, programs[(size_t) program].name,
                     s.rmsDb, s.peakDb, n.rmsDb, n.peakDb, ok ? "ok" : "OUT OF WINDOW");
    }
    return failures == 0 ? 0 : 1;
}
} // namespace vocal_chain
