/*
 * Holds the clocks as static state behind read-only getters, with Engine as the one friend that
 * may set them. Running times are stored as doubles and narrowed to float when read, so rounding
 * in a reader's float never feeds back into the clock.
 */
#pragma once
#include <cstdint>

namespace engine {

// What the game reads of the clocks. Written only by the frame loop.
class Time {
public:
    // Past 131072 seconds a float moves in steps of 1/64 second; use timeExact for long spans.
    static float time() { return static_cast<float>(timeExact_); }
    static double timeExact() { return timeExact_; }
    static float unscaledTime() { return static_cast<float>(unscaledTimeExact_); }
    static float realtimeSinceStartup();
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    // Reads the same field as fixedDeltaTime, so the two are equal.
    static float fixedUnscaledDeltaTime() { return fixedDeltaTime_; }
    static float fixedTime() { return static_cast<float>(fixedTimeExact_); }
    static int64_t frameCount() { return frameCount_; }
    static int64_t fixedStepCount() { return fixedStepCount_; }
    static bool inFixedStep() { return inFixedStep_; }

private:
    friend class Engine;
    static inline double timeExact_ = 0;
    static inline double unscaledTimeExact_ = 0;
    static inline double fixedTimeExact_ = 0;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline int64_t frameCount_ = 0;
    static inline int64_t fixedStepCount_ = 0;
    static inline bool inFixedStep_ = false;
};

}  // namespace engine
