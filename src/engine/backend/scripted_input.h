#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "engine/backend/backend.h"

namespace engine {

// One input event of a script, delivered at the start of a given frame.
struct ScriptedInput {
    enum class Kind { Press, Move, Release, KeyPress, KeyRelease, Text, Background, Foreground, Quit };
    int64_t frame = 0;  // delivered at the start of this frame (the first frame is 1)
    Kind kind = Kind::Move;
    Vector2 position;  // screen pixels, origin lower left
    KeyCode key = KeyCode::None;
    std::string text;
};

// Events waiting for their frame; a driver applies them after its own input.
class ScriptedInputQueue {
public:
    void Queue(ScriptedInput e) { queue_.push_back(std::move(e)); }
    void Apply(int64_t frame, InputState& input, AppEvents& events);
    bool empty() const { return queue_.empty(); }

private:
    std::deque<ScriptedInput> queue_;
};

}  // namespace engine
