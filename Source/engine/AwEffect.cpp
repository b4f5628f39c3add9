#include "AwEffect.h"

#include <algorithm>

namespace tslv
{
AwEffect::AwEffect (const char* effectName, const char* slotLabel) : name (effectName), label (slotLabel)
{
    std::fill (std::begin (sent), std::end (sent), -1.0f);
}

void AwEffect::prepare (double sampleRate)
{
    auto fresh = orlensound::airwindows::create (name, { "TessalineVocals", label });
    effect.swap (fresh); // the old unit goes only once the new one is in place

    if (effect == nullptr)
        return;

    effect->setSampleRate (sampleRate);
    for (int i = 0; i < maxParameters; ++i)
        if (sent[i] >= 0.0f)
            effect->setParameter (i, sent[i]);
}

void AwEffect::send (int index, float value)
{
    if (sent[index] == value) // a NaN on either side counts as a change
        return;

    sent[index] = value;
    if (effect != nullptr)
        effect->setParameter (index, value);
}
} // namespace tslv
