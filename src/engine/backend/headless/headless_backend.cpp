/*
 * Wall time comes from a monotonic clock, but scripted input is keyed to the frame count, so a
 * replay does not depend on machine speed.
 */
#include "engine/backend/headless/headless_backend.h"

#include <chrono>

#include <stdexcept>

#include "engine/backend/video.h"
#include "engine/time.h"

namespace engine {

namespace {
// Set during static initialisation, so RealTime does not start from zero when a backend is made.
const auto g_start = std::chrono::steady_clock::now();
}

double HeadlessBackend::RealTime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

void HeadlessBackend::PollInput(InputState& input, AppEvents& events) {
    queue_.Apply(Time::frameCount(), input, events);
}

bool HeadlessBackend::CapturePng(const Rect& screenRect, const std::string& path, std::string* error) {
    try {
        return Video().renderOffscreenPng(screenRect, path, error);
    } catch (const std::runtime_error& e) {
        // A runtime_error becomes an ordinary false with its message; other exception types pass
        // through.
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace engine
