#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orlensound::airwindows
{
/** What a unit's seed is made from besides its name: the product key and the slot label. */
struct SeedKey
{
    std::string first;
    std::string second;
};

/** One effect unit behind a uniform interface. One thread uses an instance at a time. */
class Effect
{
public:
    virtual ~Effect() = default;

    virtual const char* name() const = 0;
    virtual std::uint64_t seed() const = 0;
    virtual void setSampleRate (double rate) = 0;
    virtual int numParameters() const = 0;
    /** Index must be 0..numParameters()-1; values are not clamped (units expect 0..1). */
    virtual void setParameter (int index, float value) = 0;
    /** 0 for an index out of range. */
    virtual float getParameter (int index) = 0;
    /** Empty for an index out of range. */
    virtual std::string parameterName (int index) = 0;
    virtual std::string parameterDisplay (int index) = 0;
    /** Two channels; inputs and outputs may be the same arrays. */
    virtual void process (float** inputs, float** outputs, int count) = 0;
    virtual void process (double** inputs, double** outputs, int count) = 0;
    /** Rebuilds the unit as a fresh instance would be, keeping sample rate and parameters. */
    virtual void reset() = 0;
};

using Factory = std::function<std::unique_ptr<Effect> (std::uint64_t seed)>;

/** A new instance of the named unit (exact, case-sensitive), or empty for an unknown name. */
std::unique_ptr<Effect> create (const std::string& name, const SeedKey& key);

/** The seed `create` gives the named unit for this key: 64-bit FNV-1a over
    first, a zero byte, second, a zero byte and the name. */
std::uint64_t seedFor (std::string_view name, const SeedKey& key);

/** Registered names in byte-wise order. */
std::vector<std::string> available();

namespace detail
{
    /** Adds the name or replaces its factory; instances made before keep working. */
    bool registerEffect (const char* name, Factory factory);
    void registerAll();

    void register_StereoDoubler();
    void register_Distortion();
    void register_DeRez3();
    void register_Air3();
    void register_Pressure4();
} // namespace detail
} // namespace orlensound::airwindows
