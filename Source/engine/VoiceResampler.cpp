#include "VoiceResampler.h"

#include "BandLimit.h"

#include <bit>

namespace tslv
{
namespace
{
    using Oversampling = juce::dsp::Oversampling<float>;

    std::unique_ptr<Oversampling> makeStages (int divisor, int maxVoiceSamples)
    {
        const auto stages = (size_t) std::countr_zero ((unsigned) divisor);
        auto filters =
            std::make_unique<Oversampling> (2, stages, Oversampling::filterHalfBandFIREquiripple, true, false);
        filters->initProcessing ((size_t) maxVoiceSamples);
        return filters;
    }

} // namespace

void VoiceResampler::prepare (int divisor, int maxChunk)
{
    factor = std::max (2, (int) std::bit_ceil ((unsigned) divisor));
    const int maxVoiceSamples = maxChunk / factor + 2;

    down = makeStages (factor, maxVoiceSamples);
    up = makeStages (factor, maxVoiceSamples);

    for (auto* filter : { &bandLimitIn[0], &bandLimitIn[1], &bandLimitOut[0], &bandLimitOut[1] })
        filter->prepare (bandlimit::taps(), maxVoiceSamples);
    const int bandLimitDelay = bandlimit::delaySamples();

    pending.setSize (2, maxChunk + factor);
    decimated.setSize (2, maxVoiceSamples);
    silence.setSize (2, maxVoiceSamples);
    voiceOut.setSize (2, maxVoiceSamples);
    ring.setSize (2, (int) std::bit_ceil ((unsigned) (maxChunk + 3 * factor)));
    ringMask = ring.getNumSamples() - 1;

    // The filters' delays in host samples (the down and up halves of one object add up to its
    // round trip), the two band limits' at the voice's rate, and the interpolator's head start.
    delay = (int) std::lround (up->getLatencyInSamples() * (float) factor) + 2 * bandLimitDelay * factor + factor - 1;

    reset();
}

void VoiceResampler::reset()
{
    if (down == nullptr)
        return;

    down->reset();
    up->reset();
    for (auto* filter : { &bandLimitIn[0], &bandLimitIn[1], &bandLimitOut[0], &bandLimitOut[1] })
        filter->reset();
    pending.clear();
    pendingCount = 0;
    decimated.clear();
    silence.clear();
    ring.clear();
    ringRead = 0;
    ringWrite = factor - 1;
}

int VoiceResampler::decimate (const float* leftIn, const float* rightIn, int count)
{
    const float* in[2] { leftIn, rightIn };
    for (int ch = 0; ch < 2; ++ch)
        std::copy_n (in[ch], count, pending.getWritePointer (ch, pendingCount));
    pendingCount += count;

    const int groups = pendingCount / factor;
    if (groups == 0)
        return 0;

    // The host samples go where the upward half would leave its output, and the downward half
    // takes them from there.
    const auto hostSamples = (size_t) (groups * factor);
    auto top = down->processSamplesUp (juce::dsp::AudioBlock<const float> (silence).getSubBlock (0, (size_t) groups));
    top.copyFrom (juce::dsp::AudioBlock<const float> (pending).getSubBlock (0, hostSamples));
    auto out = juce::dsp::AudioBlock<float> (decimated).getSubBlock (0, (size_t) groups);
    down->processSamplesDown (out);
    for (int ch = 0; ch < 2; ++ch)
        bandLimitIn[ch].process (decimated.getWritePointer (ch), groups);

    const int rest = pendingCount - (int) hostSamples;
    for (int ch = 0; ch < 2; ++ch)
    {
        auto* samples = pending.getWritePointer (ch);
        std::copy_n (samples + hostSamples, rest, samples);
    }
    pendingCount = rest;
    return groups;
}

void VoiceResampler::interpolate (const float* leftIn, const float* rightIn, int voiceCount, float* leftOut,
                                  float* rightOut, int hostCount)
{
    if (voiceCount > 0)
    {
        const float* in[2] { leftIn, rightIn };
        for (int ch = 0; ch < 2; ++ch)
        {
            std::copy_n (in[ch], voiceCount, voiceOut.getWritePointer (ch));
            bandLimitOut[ch].process (voiceOut.getWritePointer (ch), voiceCount);
        }
        const auto voice = juce::dsp::AudioBlock<const float> (voiceOut).getSubBlock (0, (size_t) voiceCount);
        const auto host = up->processSamplesUp (voice);
        const int produced = (int) host.getNumSamples();
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* source = host.getChannelPointer ((size_t) ch);
            float* target = ring.getWritePointer (ch);
            for (int k = 0; k < produced; ++k)
                target[(ringWrite + k) & ringMask] = source[k];
        }
        ringWrite += produced;
    }

    float* out[2] { leftOut, rightOut };
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* source = ring.getReadPointer (ch);
        for (int k = 0; k < hostCount; ++k)
            out[ch][k] = source[(ringRead + k) & ringMask];
    }
    ringRead += hostCount;

    // Keep the positions small; the ring's length divides the amount taken off.
    if (ringRead > (1 << 30))
    {
        const int whole = ringRead & ~ringMask;
        ringRead -= whole;
        ringWrite -= whole;
    }
}
} // namespace tslv
