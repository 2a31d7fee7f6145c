#pragma once
#include <cstdint>

namespace engine {

// The one random source of the game: xorshift128, seeded once (from --seed, or the clock).
class Random {
public:
    // Sets the generator and starts the chain of NextSeed at `seed`.
    static void InitState(uint32_t seed);
    // Sets the generator only.
    static void Reseed(uint32_t seed);
    // Seeds for runs that must be replayable: the first is the one InitState was given, each
    // later one follows from the one before. Draws nothing from the generator.
    static uint32_t NextSeed();
    // Uniform in [min, max], both ends possible.
    static float Range(float min, float max);
    // Uniform in [min, max), max excluded; min when max <= min.
    static int Range(int min, int max);
    static uint32_t NextUInt();

private:
    static inline uint32_t s_[4] = {123456789u, 362436069u, 521288629u, 88675123u};
    static inline uint32_t chain_ = 0;
    static inline bool chainStarted_ = false;
};

}  // namespace engine
