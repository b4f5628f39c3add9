#include "TessixEngine.h"

#include "effects/SignalConventions.h"
#include "effects/StereoDoubler.h"

#include <algorithm>
#include <cmath>

namespace tslv
{
namespace
{
    constexpr float doublerDetune = 0.7283011f;
    constexpr float doublerSideGain = 0.8f;
    constexpr float doublerMixGain = 0.63095737f; // -4 dB
    constexpr int doublerBaseFlush = 8320;
} // namespace

int TessixEngine::doublerFlushSamples (double rate)
{
    // The unit remembers the last 2300 frames it computed, and above 88.2 kHz it computes only
    // every second to fourth sample, so its memory spans that many times more samples. The flush
    // covers the whole span plus the chunk in which the fade reached zero (the unit heard that
    // chunk's live audio after the counter was set).
    namespace aw = orlensound::airwindows;
    const double scale = aw::conventions::rateScale ((float) rate);
    const int cycle = std::clamp ((int) std::floor (scale), 1, 4);
    return std::max (doublerBaseFlush, aw::fx_StereoDoubler::StereoDoubler::ringLength * cycle + maxChunk);
}

void TessixEngine::prepareDoubler (const juce::dsp::ProcessSpec& stereo)
{
    // The doubler runs at the voice's rate. The delay and the cutoff depend on the rate alone, so
    // they are set here once.
    const double rate = stereo.sampleRate;
    doublerDelay.setMaximumDelayInSamples ((int) std::ceil (rate * 0.061) + 4);
    doublerDelay.prepare (stereo);
    doublerDelay.setDelay ((float) rate * 0.018000001f);
    doublerFilter.prepare (stereo);
    doublerFilter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    doublerFilter.setCutoffFrequency (std::min ((float) (0.45 * rate), 12000.0f));
    doublerFadeStep = (float) (1.0 / (rate * 0.015));
    doublerTailLength = doublerFlushSamples (rate);
}

void TessixEngine::runPad (float* left, float* right, int numSamples, int pitchIndex)
{
    const int step = std::clamp (pitchIndex, 0, 5);

    if (padStep < 0)
    {
        padStep = padPreviousStep = step;
        padFade = 1.0f;
    }
    else if (step != padStep && padFade >= 1.0f)
    {
        // A choice made while a crossfade runs waits for it to finish.
        padPreviousStep = padStep;
        padStep = step;
        padFade = 0.0f;
    }

    if (numSamples < 1)
        return;

    const auto newDelay = (float) (stepDelayMax - stepDelays[padStep]);
    const auto oldDelay = (float) (stepDelayMax - stepDelays[padPreviousStep]);
    float* channels[2] { left, right };

    padDelay.setDelay (newDelay);
    for (int i = 0; i < numSamples; ++i)
    {
        padDelay.pushSample (0, left[i]);
        padDelay.pushSample (1, right[i]);

        if (padFade < 1.0f)
        {
            padFade = std::min (1.0f, padFade + padFadeStep);
            for (int ch = 0; ch < 2; ++ch)
            {
                const float before = padDelay.popSample (ch, oldDelay, false);
                const float after = padDelay.popSample (ch, newDelay, true);
                channels[ch][i] = before + (after - before) * padFade;
            }
        }
        else
        {
            left[i] = padDelay.popSample (0);
            right[i] = padDelay.popSample (1);
        }
    }
}

void TessixEngine::runDoubler (float* left, float* right, int numSamples, bool on)
{
    auto* unit = doublerSlot.effect.get();
    float* aux[2] { auxL.data(), auxR.data() };

    if (!on && doublerFade <= 0.0f)
    {
        // Faded out: feed the unit silence until its memory of the voice is gone, then rest.
        if (doublerTail > 0)
        {
            if (numSamples > 0)
            {
                std::fill_n (auxL.data(), numSamples, 0.0f);
                std::fill_n (auxR.data(), numSamples, 0.0f);
                if (unit != nullptr)
                    unit->process (aux, aux, numSamples);
            }
            doublerTail -= numSamples;
        }
        return;
    }

    if (on && doublerFade <= 0.0f)
    {
        // Coming back from silence: the delay line and the filter still hold the voice from
        // when the doubler went quiet, and the fade-in is shorter than the delay.
        doublerDelay.reset();
        doublerFilter.reset();
    }

    doublerSlot.send (0, doublerDetune);

    if (numSamples <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        doublerDelay.pushSample (0, left[i]);
        doublerDelay.pushSample (1, right[i]);
        auxL[(size_t) i] = doublerDelay.popSample (0);
        auxR[(size_t) i] = doublerDelay.popSample (1);
    }

    if (unit != nullptr)
        unit->process (aux, aux, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const float mid = (auxL[(size_t) i] + auxR[(size_t) i]) * 0.5f;
        const float side = (auxL[(size_t) i] - auxR[(size_t) i]) * 0.5f * doublerSideGain;
        auxL[(size_t) i] = mid + side;
        auxR[(size_t) i] = mid - side;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (on)
        {
            doublerFade += doublerFadeStep;
            if (!(doublerFade < 1.0f))
                doublerFade = 1.0f;
        }
        else
        {
            doublerFade -= doublerFadeStep;
            if (!(doublerFade > 0.0f))
                doublerFade = 0.0f;
        }
        if (doublerFade > 0.0f)
            doublerTail = doublerTailLength;

        const float g = doublerFade * doublerMixGain;
        left[i] += g * doublerFilter.processSample (0, auxL[(size_t) i]);
        right[i] += g * doublerFilter.processSample (1, auxR[(size_t) i]);
    }
}
} // namespace tslv
