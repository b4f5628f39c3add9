#pragma once

#include "effects/Effect.h"

#include <memory>

namespace tslv
{
/** One effect-unit slot of the engine. The unit's seed depends only on the product key,
    the slot's label and the unit's name, so a slot starts from the same noise in every
    instance and every session. Parameters are sent only when they change, and every value
    ever sent is replayed when the unit is made anew, so a reset keeps the unit's settings. */
class AwEffect
{
public:
    static constexpr int maxParameters = 12;

    AwEffect (const char* effectName, const char* slotLabel);

    /** Makes the unit anew and replays the sent values. Allocates: not for the audio thread. */
    void prepare (double sampleRate);

    /** Records the value and passes it to the unit, unless it equals the last one sent. */
    void send (int index, float value);

    const char* name;
    const char* label;
    std::unique_ptr<orlensound::airwindows::Effect> effect;
    /** Last value sent per parameter index; -1 = never sent. */
    float sent[maxParameters];
};
} // namespace tslv
