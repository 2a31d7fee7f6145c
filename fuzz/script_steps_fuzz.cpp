// Arbitrary text as a `frontline script`: it is JSON or not, and each of its steps reads to one
// action with arguments the game can take, or to a ScriptError; never undefined behaviour
// (numbers beyond what they convert to are the classic).
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "app/script_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json steps = nlohmann::json::parse(data, data + size, nullptr, false);
    if (steps.is_discarded() || !steps.is_array()) return 0;
    for (const nlohmann::json& written : steps) {
        try {
            ScriptStep s = ReadScriptStep(written);
            if (s.frames < 0 || s.frames > kMaxScriptFrames) __builtin_trap();
            for (engine::Vector2 p : s.points)
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) __builtin_trap();
            if (s.action.empty()) __builtin_trap();
        } catch (const ScriptError&) {
        }
    }
    return 0;
}
