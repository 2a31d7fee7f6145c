#pragma once
// Integer results of the battle and of the placement figures that stop at the ends of a 32-bit
// int instead of overflowing, which C++ leaves undefined. Wherever the plain operation has a
// result that fits, these give that same result, so a battle that never overflowed replays bit
// for bit.
#include <cstdint>
#include <limits>

namespace engine {

inline int32_t Saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Truncation toward zero, as a cast; NaN gives 0.
inline int32_t SaturatingTrunc(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline int32_t SaturatingAdd(int32_t a, int32_t b) { return Saturate(int64_t{a} + b); }
inline int32_t SaturatingSub(int32_t a, int32_t b) { return Saturate(int64_t{a} - b); }

}  // namespace engine
