#include "VoiceResampler.h"

#include "BandLimit.h"

#include <bit>
#include <cmath>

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

void VoiceResampler::prepare (const voicerate::Plan& plan, int maxChunk)
{
    factor = (int) std::bit_ceil ((unsigned) std::max (1, plan.divisor));
    fractional = plan.fractional;
    const int maxStageSamples = maxChunk / factor + 2;

    down.reset();
    up.reset();
    if (factor > 1)
    {
        down = makeStages (factor, maxStageSamples);
        up = makeStages (factor, maxStageSamples);
    }

    int voiceSamples = maxStageSamples;
    int roundTrip = 0; // host samples, besides the interpolator's head start
    if (factor > 1)
        // The filters' delays in host samples: the down and up halves of one object add up to its
        // round trip.
        roundTrip += (int) std::lround (up->getLatencyInSamples() * (float) factor);

    if (fractional)
    {
        // The voice side gets every sample the stage side lets it complete. The way back lags the
        // way there by a whole number of stage samples, enough that each stage sample it owes is
        // complete when the matching one has gone in: each side's reach, in stage samples.
        const double stageRate = plan.stageRate, voiceRate = plan.voiceRate;
        toVoice.prepare (stageRate, voiceRate, 0.0, maxStageSamples);
        const double reach = RateConverter::reachFor (stageRate, voiceRate) * stageRate / voiceRate +
                             RateConverter::reachFor (voiceRate, stageRate);
        const int lag = (int) std::ceil (reach) + 1;
        voiceSamples = toVoice.maxOutputPerCall();
        fromVoice.prepare (voiceRate, stageRate, lag, voiceSamples);
        roundTrip += lag * factor;
    }
    else
    {
        for (auto* filter : { &bandLimitIn[0], &bandLimitIn[1], &bandLimitOut[0], &bandLimitOut[1] })
            filter->prepare (bandlimit::taps(), maxStageSamples);
        roundTrip += 2 * bandlimit::delaySamples() * factor;
    }

    pending.setSize (2, maxChunk + factor);
    stage.setSize (2, maxStageSamples);
    voice.setSize (2, voiceSamples);
    silence.setSize (2, maxStageSamples);
    ring.setSize (2, (int) std::bit_ceil ((unsigned) (maxChunk + 3 * factor)));
    ringMask = ring.getNumSamples() - 1;

    // The interpolator's head start: the decimator hands on only whole groups.
    delay = roundTrip + factor - 1;

    reset();
}

void VoiceResampler::reset()
{
    if (down != nullptr)
    {
        down->reset();
        up->reset();
    }
    for (auto* filter : { &bandLimitIn[0], &bandLimitIn[1], &bandLimitOut[0], &bandLimitOut[1] })
        filter->reset();
    toVoice.reset();
    fromVoice.reset();
    pending.clear();
    pendingCount = 0;
    stage.clear();
    stageCount = 0;
    voice.clear();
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
    stageCount = groups;
    if (groups == 0)
        return 0;

    // Where the stage rate is the voice's, the filters write straight into the voice's buffer.
    auto& stageOut = fractional ? stage : voice;
    const auto hostSamples = (size_t) (groups * factor);
    if (factor > 1)
    {
        // The host samples go where the upward half would leave its output, and the downward
        // half takes them from there.
        auto top =
            down->processSamplesUp (juce::dsp::AudioBlock<const float> (silence).getSubBlock (0, (size_t) groups));
        top.copyFrom (juce::dsp::AudioBlock<const float> (pending).getSubBlock (0, hostSamples));
        auto out = juce::dsp::AudioBlock<float> (stageOut).getSubBlock (0, (size_t) groups);
        down->processSamplesDown (out);
    }
    else
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (pending.getReadPointer (ch), groups, stageOut.getWritePointer (ch));
    }

    const int rest = pendingCount - (int) hostSamples;
    for (int ch = 0; ch < 2; ++ch)
    {
        auto* samples = pending.getWritePointer (ch);
        std::copy_n (samples + hostSamples, rest, samples);
    }
    pendingCount = rest;

    if (fractional)
        return toVoice.convert (stage.getArrayOfReadPointers(), groups, voice.getArrayOfWritePointers(),
                                voice.getNumSamples());

    for (int ch = 0; ch < 2; ++ch)
        bandLimitIn[ch].process (voice.getWritePointer (ch), groups);
    return groups;
}

void VoiceResampler::interpolate (const float* leftIn, const float* rightIn, int voiceCount, float* leftOut,
                                  float* rightOut, int hostCount)
{
    // Back at the stage rate: as many samples as the matching `decimate` took there.
    const float* in[2] { leftIn, rightIn };
    int stageSamples = voiceCount;
    if (fractional)
    {
        stageSamples = stageCount;
        const int made = fromVoice.convert (in, voiceCount, stage.getArrayOfWritePointers(), stageCount);
        // The lag makes every owed sample complete in time; were one not, silence keeps the timing.
        for (int ch = 0; ch < 2; ++ch)
            std::fill (stage.getWritePointer (ch, made), stage.getWritePointer (ch, stageCount), 0.0f);
    }
    else
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            std::copy_n (in[ch], voiceCount, stage.getWritePointer (ch));
            bandLimitOut[ch].process (stage.getWritePointer (ch), voiceCount);
        }
    }
    stageCount = 0;

    if (stageSamples > 0)
    {
        const auto stageBlock = juce::dsp::AudioBlock<const float> (stage).getSubBlock (0, (size_t) stageSamples);
        const auto host = factor > 1 ? up->processSamplesUp (stageBlock)
                                     : juce::dsp::AudioBlock<float> (stage).getSubBlock (0, (size_t) stageSamples);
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
