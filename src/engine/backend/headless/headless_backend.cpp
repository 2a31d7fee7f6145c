#include "engine/backend/headless/headless_backend.h"

#include <chrono>

#include "engine/backend/offscreen.h"
#include "engine/time.h"

namespace engine {

namespace {
const auto g_start = std::chrono::steady_clock::now();
}

double HeadlessBackend::RealTime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

void HeadlessBackend::PollInput(InputState& input, AppEvents& events) {
    int64_t frame = Time::frameCount();
    while (!queue_.empty() && queue_.front().frame <= frame) {
        ScriptedInput e = std::move(queue_.front());
        queue_.pop_front();
        switch (e.kind) {
            case ScriptedInput::Kind::Press: input.Press(e.position); break;
            case ScriptedInput::Kind::Move: input.Move(e.position); break;
            case ScriptedInput::Kind::Release: input.Release(e.position); break;
            case ScriptedInput::Kind::KeyPress: input.KeyPress(e.key); break;
            case ScriptedInput::Kind::KeyRelease: input.KeyRelease(e.key); break;
            case ScriptedInput::Kind::Text: input.text += e.text; break;
            case ScriptedInput::Kind::Background: events.paused = true; break;
            case ScriptedInput::Kind::Foreground: events.resumed = true; break;
            case ScriptedInput::Kind::Quit: events.quit = true; break;
        }
    }
}

bool HeadlessBackend::CapturePng(const Rect& screenRect, const std::string& path, std::string* error) {
    return RenderOffscreenPng(screenRect, path, error);
}

}  // namespace engine
