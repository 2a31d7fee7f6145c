#pragma once
#include "engine/backend/scripted_input.h"
#include "engine/backend/sdl/sdl_backend.h"

namespace engine {

// The SDL driver with a script's input added after the window's own, so that a script plays in a
// real window. A script counts frames, so it runs one tick per presented frame, like headless.
class ScriptedSdlBackend : public SdlBackend {
public:
    bool realTime() const override { return false; }
    void PollInput(InputState& input, AppEvents& events) override;
    ScriptedInputQueue* scriptedInput() override { return &queue_; }

private:
    ScriptedInputQueue queue_;
};

}  // namespace engine
