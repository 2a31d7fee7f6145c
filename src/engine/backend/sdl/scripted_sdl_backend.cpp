/*
 * Merges window events with scripted ones before the window shortcuts are checked, so a scripted
 * F11 toggles fullscreen too.
 */
#include "engine/backend/sdl/scripted_sdl_backend.h"

#include "engine/time.h"

namespace engine {

void ScriptedSdlBackend::PollInput(InputState& input, AppEvents& events) {
    PollEvents(input, events);
    queue_.Apply(Time::frameCount(), input, events);
    ApplyWindowKeys(input);
}

}  // namespace engine
