/*
 * Hands queued events to the frame's input state and app events once their frame has come,
 * removing each as it goes.
 */
#include "engine/backend/scripted_input.h"

namespace engine {

void ScriptedInputQueue::Apply(int64_t frame, InputState& input, AppEvents& events) {
    // Only the front is tested, so events must be queued in frame order: with frames 5 then 3
    // queued, the 3 waits until frame 5. An event whose frame has already passed is still
    // delivered.
    while (!queue_.empty() && queue_.front().frame <= frame) {
        ScriptedInput e = std::move(queue_.front());
        queue_.pop_front();
        switch (e.kind) {
            case ScriptedInput::Kind::Press: input.Press(e.position); break;
            case ScriptedInput::Kind::Move: input.Move(e.position); break;
            case ScriptedInput::Kind::Release: input.Release(e.position); break;
            case ScriptedInput::Kind::KeyPress: input.KeyPress(e.key); break;
            case ScriptedInput::Kind::KeyRelease: input.KeyRelease(e.key); break;
            // Appended, so several text events in one frame join up.
            case ScriptedInput::Kind::Text: input.text += e.text; break;
            case ScriptedInput::Kind::Background: events.paused = true; break;
            case ScriptedInput::Kind::Foreground: events.resumed = true; break;
            case ScriptedInput::Kind::Quit: events.quit = true; break;
        }
    }
}

}  // namespace engine
