#pragma once

#include <cstdint>
#include <random>

namespace orlensound::airwindows::detail
{
/** The effect units' noise source: a 32-bit Mersenne Twister giving 15-bit values. */
class Random
{
public:
    explicit Random (std::uint64_t seed = 0) { reseed (seed); }

    /** Restarts the sequence: the engine is seeded with the two halves of the seed folded together. */
    void reseed (std::uint64_t seed) { engine.seed ((std::uint32_t) (seed ^ (seed >> 32))); }

    /** Next value in 0..32767. */
    int next() { return (int) (engine() & 0x7fffu); }

private:
    std::mt19937 engine;
};

/** Thread-local storage of pointer size in the plug-in's static TLS block. glibc sets that block
    up with every new thread, where the default model for a loaded module allocates the module's
    whole block on the first access in each thread: on a new host audio thread, in its first block. */
#define TSLV_THREAD_POINTER [[gnu::tls_model ("initial-exec")]] constinit thread_local

/** The generator that `rand` draws from on this thread; null while no scope is open. */
TSLV_THREAD_POINTER inline Random* current = nullptr;

/** Points this thread's `rand` at one unit's generator for as long as it lives. Scopes nest. */
class RandomScope
{
public:
    explicit RandomScope (Random& random) : previous (current) { current = &random; }
    ~RandomScope() { current = previous; }

    RandomScope (const RandomScope&) = delete;
    RandomScope& operator= (const RandomScope&) = delete;

private:
    Random* previous;
};

/** The units' replacement for the C library's rand(): 0..32767 from the scoped generator,
    or from this thread's own generator seeded with 0 when no scope is open. That one is made on
    the heap the first time a thread needs it (the engine always opens a scope, so never on the
    audio path) and freed when the thread ends. */
int rand();
} // namespace orlensound::airwindows::detail
