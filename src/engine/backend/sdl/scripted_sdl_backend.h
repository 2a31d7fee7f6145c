#pragma once
#include "engine/backend/scripted_input.h"
#include "engine/backend/sdl/sdl_backend.h"

namespace engine {

// The SDL driver with a script's input added after the window's own, so that a script plays in a
// real window.
class ScriptedSdlBackend : public SdlBackend {
public:
    void PollInput(InputState& input, AppEvents& events) override;
    ScriptedInputQueue* scriptedInput() override { return &queue_; }

private:
    ScriptedInputQueue queue_;
};

}  // namespace engine
