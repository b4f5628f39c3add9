#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tslv
{
/** Every parameter's normalised value in host order, plus the tag of the preset the
    values belong to ("user:<name>" or "program:<index>"). Empty values mean "nothing stored". */
struct Snapshot
{
    std::vector<float> values;
    juce::String tag;

    bool hasValues() const { return !values.empty(); }

    /** Same length, every value equal as float (a NaN never is) and the same tag. */
    bool sameAs (const Snapshot& other) const
    {
        if (values.size() != other.values.size() || tag != other.tag)
            return false;
        for (size_t i = 0; i < values.size(); ++i)
            if (!(values[i] == other.values[i]))
                return false;
        return true;
    }
};
} // namespace tslv
