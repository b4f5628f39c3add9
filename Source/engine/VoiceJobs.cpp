#include "VoiceJobs.h"

#include <algorithm>
#include <bit>

namespace tslv
{
namespace
{
    int ringSizeFor (int delay)
    {
        return (int) std::bit_ceil ((unsigned) (8 * (std::max (0, delay) + VoiceJobs::maxJob)));
    }
} // namespace

VoiceJobs::VoiceJobs (RbVoice& voiceToRun, int delay) :
    voice (voiceToRun),
    ringSize (ringSizeFor (delay)),
    ringMask (ringSize - 1),
    jobSlots (ringSize / 2),
    jobMask (jobSlots - 1),
    jobs ((size_t) jobSlots)
{
    for (auto* ring : { &input, &output })
        for (auto& channel : *ring)
            channel.assign ((size_t) ringSize, 0.0f);
}

bool VoiceJobs::runNext (bool onWorker)
{
    const auto next = done.load (std::memory_order_relaxed); // only ever moved under the claim
    if (next >= submitted.load (std::memory_order_acquire))
        return false;

    const Job job = jobs[(size_t) (next & jobMask)];
    const float* in[2] { jobIn[0].data(), jobIn[1].data() };
    float* out[2] { jobOut[0].data(), jobOut[1].data() };

    // Through a straight buffer: the voice takes each chunk in one call, as it would on the audio
    // thread, even where the chunk wraps around the ring.
    for (int ch = 0; ch < voice.channels; ++ch)
        for (int k = 0; k < job.count; ++k)
            jobIn[(size_t) ch][(size_t) k] = input[(size_t) ch][(size_t) ((job.start + k) & ringMask)];

    runVoice (voice, in, out, job.count, job.request);

    for (int ch = 0; ch < voice.channels; ++ch)
        for (int k = 0; k < job.count; ++k)
            output[(size_t) ch][(size_t) ((job.start + k) & ringMask)] = jobOut[(size_t) ch][(size_t) k];

    (onWorker ? workerBlocks : callerBlocks).fetch_add (job.blocks, std::memory_order_relaxed);
    done.store (next + 1, std::memory_order_release);
    return true;
}
} // namespace tslv
