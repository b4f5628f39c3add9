#pragma once

#include "engine/LiveShifter.h"
#include "engine/RbVoice.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tools
{
/** Drives a bare Rubber Band stretcher with the options and block size of our live shifter,
    warmed up and reset as the voice does it, and tracks how far its output (after priming as
    its documentation says) falls behind its input. */
class StretcherDeficit
{
public:
    StretcherDeficit (int sampleRate, bool standardWindow, double primePitchScale = 1.0, bool keepOutput = false) :
        keep (keepOutput),
        blockSize (tslv::LiveShifter::blockSizeFor ((std::size_t) sampleRate)),
        stretcher ((std::size_t) sampleRate, 1, options (standardWindow), 1.0, primePitchScale)
    {
        stretcher.setMaxProcessSize ((std::size_t) blockSize);
        input.assign ((size_t) blockSize, 0.0f);
        output.assign (1 << 16, 0.0f);

        for (const double scale : tslv::RbVoice::warmUpRatios())
        {
            stretcher.setPitchScale (tslv::RbVoice::quantise (scale));
            stretcher.setFormantScale (1.0);
            for (int i = 0; i < 3; ++i)
                feed (blockSize);
        }
        stretcher.setPitchScale (primePitchScale);
        stretcher.setFormantScale (1.0 / primePitchScale);
        stretcher.reset();
        gotSamples = 0;
        kept.clear();

        startPad = (int) stretcher.getPreferredStartPad();
        startDelay = (int) stretcher.getStartDelay();
        std::fill (input.begin(), input.end(), 0.0f);
        for (int left = startPad; left > 0; left -= blockSize)
            feed (std::min (left, blockSize));
        fedSamples = 0;
        worst = 0;
    }

    /** One block at this pitch scale, of the given samples or else of a quiet sine; the
        formants are kept. */
    void block (double pitchScale, const float* samples = nullptr)
    {
        stretcher.setPitchScale (pitchScale);
        stretcher.setFormantScale (1.0 / pitchScale);
        for (int i = 0; i < blockSize; ++i)
            input[(size_t) i] =
                samples != nullptr ? samples[i] : 0.1f * (float) std::sin (0.013 * (double) (fedSamples + i));
        feed (blockSize);
        fedSamples += blockSize;
        worst = std::max (worst, fedSamples - (gotSamples - startDelay));
    }

    static int options (bool standardWindow)
    {
        return tslv::LiveShifter::stretcherOptions (tslv::LiveShifter::OptionFormantPreserved |
                                                    tslv::LiveShifter::OptionChannelsTogether |
                                                    (standardWindow ? tslv::LiveShifter::OptionWindowMedium : 0));
    }

    /** Everything retrieved since priming began, when kept: sample startDelay + k goes with
        input sample k. */
    std::vector<float> kept;
    bool keep;

    int blockSize;
    int startPad = 0, startDelay = 0;
    long fedSamples = 0, gotSamples = 0;
    long worst = 0; ///< the largest input-minus-output deficit so far

private:
    void feed (int n)
    {
        const float* in[1] { input.data() };
        stretcher.process (in, (std::size_t) n, false);
        float* out[1] { output.data() };
        for (int available; (available = stretcher.available()) > 0;)
        {
            const auto got = stretcher.retrieve (out, std::min<std::size_t> ((std::size_t) available, output.size()));
            gotSamples += (long) got;
            if (keep)
                kept.insert (kept.end(), output.begin(), output.begin() + (long) got);
        }
    }

    RubberBand::RubberBandStretcher stretcher;
    std::vector<float> input, output;
};
} // namespace tools
