/*
 * Keeps a map from name to factory behind one mutex. The map is filled once, through call_once, by
 * the first create or available call. create copies the factory out while holding the lock and
 * then builds the unit with the seed derived from the name and the key.
 */
#include "Effect.h"

#include <map>
#include <mutex>

namespace orlensound::airwindows
{
namespace
{
    std::map<std::string, Factory>& registry()
    {
        // As function-local statics, the map and the lock are built on first use, whatever order
        // static initialisers run in.
        static std::map<std::string, Factory> all;
        return all;
    }

    std::mutex& registryLock()
    {
        static std::mutex lock;
        return lock;
    }

    void ensureRegistered()
    {
        static std::once_flag once;
        std::call_once (once, detail::registerAll);
    }
} // namespace

namespace detail
{
    bool registerEffect (const char* name, Factory factory)
    {
        const std::lock_guard<std::mutex> hold (registryLock());
        // operator[] inserts a new name or overwrites the existing factory, so registering twice
        // keeps the later one.
        registry()[std::string (name)] = std::move (factory);
        return true;
    }

    void registerAll()
    {
        register_StereoDoubler();
        register_Distortion();
        register_DeRez3();
        register_Air3();
        register_Pressure4();
    }
} // namespace detail

std::unique_ptr<Effect> create (const std::string& name, const SeedKey& key)
{
    ensureRegistered();

    Factory factory;
    {
        const std::lock_guard<std::mutex> hold (registryLock());
        const auto found = registry().find (name);
        // An unknown name returns an empty pointer without calling any factory.
        if (found == registry().end())
            return {};
        // The factory is copied so that the lock can be released before construction.
        factory = found->second;
    }

    // Factories run unlocked: a unit's construction never holds up another thread's lookup.
    return factory (seedFor (name, key));
}

std::vector<std::string> available()
{
    ensureRegistered();

    const std::lock_guard<std::mutex> hold (registryLock());
    std::vector<std::string> names;
    names.reserve (registry().size());
    // std::map iterates in ascending key order, so the names come out sorted.
    for (const auto& entry : registry())
        names.push_back (entry.first);
    return names;
}
} // namespace orlensound::airwindows
