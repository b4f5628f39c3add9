/*
 * Derives a unit's 64-bit seed by running FNV-1a over the key's first string, then its second,
 * then the unit's name.
 */
#include "Effect.h"

namespace orlensound::airwindows
{
namespace
{
    constexpr std::uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;
    constexpr std::uint64_t fnvPrime = 0x100000001b3ull;

    std::uint64_t hashBytes (std::uint64_t hash, std::string_view bytes)
    {
        for (const char c : bytes)
            hash = (hash ^ (std::uint8_t) c) * fnvPrime;
        return hash;
    }

    std::uint64_t hashZeroByte (std::uint64_t hash) { return hash * fnvPrime; }
} // namespace

std::uint64_t seedFor (std::string_view name, const SeedKey& key)
{
    auto hash = hashBytes (fnvOffsetBasis, key.first);
    // A zero byte between fields gives ("ab", "c") and ("a", "bc") different byte streams.
    hash = hashZeroByte (hash);
    hash = hashBytes (hash, key.second);
    hash = hashZeroByte (hash);
    return hashBytes (hash, name);
}
} // namespace orlensound::airwindows
