/*
 * Random numbers from static state in two separate parts: the four generator words that NextUInt
 * steps and both Range overloads draw from, and the seed chain that NextSeed walks without
 * touching them.
 */
#include "engine/random.h"

namespace engine {

void Random::InitState(uint32_t seed) {
    Reseed(seed);
    chain_ = seed;
    chainStarted_ = false;
}

uint32_t Random::NextSeed() {
    if (!chainStarted_) {
        chainStarted_ = true;
        return chain_;
    }
    // One step of splitmix32: every seed leads to a different, well-mixed next one.
    uint32_t z = (chain_ += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return chain_ = z ^ (z >> 16);
}

void Random::Reseed(uint32_t seed) {
    s_[0] = seed;
    // The added 1 keeps the state from being all zeros, where xorshift would stay: seed 0 gives 0,
    // 1, 1812433254 and so on.
    s_[1] = s_[0] * 1812433253u + 1u;
    s_[2] = s_[1] * 1812433253u + 1u;
    s_[3] = s_[2] * 1812433253u + 1u;
}

uint32_t Random::NextUInt() {
    uint32_t t = s_[0] ^ (s_[0] << 11);
    s_[0] = s_[1];
    s_[1] = s_[2];
    s_[2] = s_[3];
    s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
    return s_[3];
}

float Random::Range(float min, float max) {
    // 23 random bits over 2^23 - 1 steps: 0 and 1 are both reachable.
    float t = static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Subtracted in 64 bits, as max - min can overflow an int.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(static_cast<int64_t>(min) + NextUInt() % span);
}

}  // namespace engine
