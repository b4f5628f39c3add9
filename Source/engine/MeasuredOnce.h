#pragma once

#include <map>
#include <mutex>
#include <utility>

namespace tslv
{
/** Measurements shared by every instance in the process, one per key: a key measured before
    gives back what was kept; a new one is measured, outside the lock so that measurements of
    other keys go on side by side, and kept. Two threads asking for the same new key at once may
    both measure it; both get the one kept first. */
template <typename Key, typename Value> class MeasuredOnce
{
public:
    explicit MeasuredOnce (std::map<Key, Value> first = {}) : kept (std::move (first)) {}

    template <typename Measure> Value get (const Key& key, Measure&& measure)
    {
        {
            const std::lock_guard<std::mutex> held (lock);
            if (const auto found = kept.find (key); found != kept.end())
                return found->second;
        }
        auto value = measure();
        const std::lock_guard<std::mutex> held (lock);
        return kept.emplace (key, std::move (value)).first->second;
    }

private:
    std::mutex lock;
    std::map<Key, Value> kept;
};
} // namespace tslv
