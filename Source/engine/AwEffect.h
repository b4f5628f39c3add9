#pragma once

namespace tslv
{
/** One effect-unit slot of the engine. Until the effect-unit host lands no unit is
    ever made, so the slot only records what it is sent and the stages skip it. */
class AwEffect
{
public:
    AwEffect (const char* effectName, const char* slotLabel) : name (effectName), label (slotLabel)
    {
        for (auto& value : sent)
            value = -1.0f;
    }

    void prepare (double) {}

    void send (int index, float value)
    {
        if (!(sent[index] == value))
            sent[index] = value;
    }

    const char* name;
    const char* label;
    float sent[12];
};
} // namespace tslv
