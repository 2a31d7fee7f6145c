#pragma once
// Reading one step of a `frontline script`: which action it holds and whether its argument is one
// the game can take. The runner carries the step out; nothing here touches the game.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math.h"

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// More frames than any script needs (about 19 days at 60 frames a second) and far below what a
// 64-bit count holds.
inline constexpr int64_t kMaxScriptFrames = 100'000'000;

struct ScriptStep {
    std::string action;                   // as written: "tap", "dragWorld", "click", "frames"...
    std::vector<engine::Vector2> points;  // pointer actions: one point, a drag two, as written
    int64_t frames = 0;                   // "frames"; a drag's length (10 when not given)
    std::string text;                     // click path, key name, typed text, screenshot file, dump label
    bool flag = false;                    // "background": true to leave, false to come back
    int64_t finger = 1;                   // touch actions: which finger
};

// Throws ScriptError naming what is wrong with the step.
ScriptStep ReadScriptStep(const nlohmann::json& step);
