#pragma once

#include "engine/RbVoice.h"
#include "support/DetunedPhrase.h"
#include "support/PhraseRender.h"
#include "support/TuningScore.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace phrase_render
{
/** The phrase through a voice alone, asked for the true correction of every chunk (the snapped
    note less the sung pitch at the chunk's end, the last one kept over rests) and holding each
    request back by the ratio leads the engine gives it: what the shifter leaves with a perfect
    tracker, the request timing and the shifter's own smearing. The latency is the voice's delay
    and the choice's step delay. */
inline Rendered withTrueCorrections (const test_signals::DetunedPhrase& phrase, bool lowLatency, int choice)
{
    tslv::RbVoice voice;
    voice.prepare (phrase.rate, 1, lowLatency);
    voice.setRatioLeads (tslv::measureRatioLeads (phrase.rate, lowLatency));

    Rendered rendered;
    rendered.latency = voice.delaySamples + tslv::measureStepDelays (phrase.rate, lowLatency)[(size_t) choice];
    const auto snapped = tuning::snappedNotes (phrase);
    auto input = phrase.samples;
    input.resize (input.size() + (size_t) rendered.latency, 0.0f);
    rendered.output.assign (input.size(), 0.0f);
    double correction = 0.0;
    for (size_t start = 0; start < input.size(); start += 128)
    {
        const int n = (int) std::min<size_t> (128, input.size() - start);
        const size_t last = std::min (phrase.sungMidi.size() - 1, start + (size_t) n - 1);
        if (phrase.sungMidi[last] > 0.0f)
            correction = snapped[last] - phrase.sungMidi[last];
        const double ratio = std::pow (2.0, (tslv::pitchChoiceSemitones[choice] + correction) / 12.0);
        voice.requestedRatio = tslv::RbVoice::quantise (ratio);
        voice.setFormantScale (std::clamp (1.0 / ratio, 0.125, 8.0));
        const float* in[1] { input.data() + start };
        float* out[1] { rendered.output.data() + start };
        voice.process (in, out, n, true);
    }
    return rendered;
}
} // namespace phrase_render
