#pragma once

#include "AudioEffectX.h"
#include "Effect.h"
#include "Random.h"

#include <array>
#include <optional>

namespace orlensound::airwindows
{
/** Wraps one unit class behind `Effect`. The instance owns its seed and generator, and
    every call that may draw noise runs inside a scope on that generator, so the unit's
    noise depends only on its own seed and never on another instance or thread.

    The unit lives inside the adapter: one allocation holds the adapter, the generator
    and the whole unit state. */
template <typename Unit> class Hosted final : public Effect
{
public:
    /** The factory body: the unit's constructor draws its dither states from this instance's generator. */
    static std::unique_ptr<Effect> make (std::uint64_t seed)
    {
        auto instance = std::unique_ptr<Hosted> (new Hosted (seed));
        instance->build();
        return instance;
    }

    const char* name() const override { return Unit::effectName; }
    std::uint64_t seed() const override { return instanceSeed; }
    void setSampleRate (double rate) override { effect->sampleRate = (float) rate; }
    int numParameters() const override { return effect->numParams; }

    void setParameter (int index, float value) override
    {
        const detail::RandomScope scope (random);
        effect->setParameter (index, value);
    }

    float getParameter (int index) override { return effect->getParameter (index); }

    std::string parameterName (int index) override
    {
        char text[64] {};
        effect->getParameterName (index, text);
        return text;
    }

    std::string parameterDisplay (int index) override
    {
        char text[64] {};
        effect->getParameterDisplay (index, text);
        return text;
    }

    void process (float** inputs, float** outputs, int count) override
    {
        const detail::RandomScope scope (random);
        effect->processReplacing (inputs, outputs, count);
    }

    void process (double** inputs, double** outputs, int count) override
    {
        const detail::RandomScope scope (random);
        effect->processDoubleReplacing (inputs, outputs, count);
    }

    void reset() override
    {
        const int count = effect->numParams;
        const float rate = effect->sampleRate;
        std::array<float, AudioEffectX::maxParameters> values {};
        for (int i = 0; i < count; ++i)
            values[(size_t) i] = effect->getParameter (i);

        effect.reset();
        random.reseed (instanceSeed);
        build();

        effect->sampleRate = rate;
        for (int i = 0; i < count; ++i)
            setParameter (i, values[(size_t) i]);
    }

    /** The wrapped unit, for inspection. */
    Unit& unit() { return *effect; }

private:
    explicit Hosted (std::uint64_t seed) : instanceSeed (seed), random (seed) {}

    void build()
    {
        const detail::RandomScope scope (random);
        effect.emplace (nullptr);
    }

    std::uint64_t instanceSeed;
    detail::Random random;
    std::optional<Unit> effect;
};

/** Registers a unit class under its name with the adapter as factory. */
template <typename Unit> void registerUnit()
{
    detail::registerEffect (Unit::effectName, [] (std::uint64_t seed) { return Hosted<Unit>::make (seed); });
}
} // namespace orlensound::airwindows
