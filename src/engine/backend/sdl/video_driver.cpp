// The video driver's table, and its entry point when it is built as a module.
#include "engine/backend/backend.h"
#include "engine/backend/offscreen.h"
#include "engine/backend/sdl/run_windowed.h"
#include "engine/backend/sdl/scripted_sdl_backend.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/video.h"
#include "engine/render/screenshot_command.h"

namespace {
std::unique_ptr<engine::Backend> MakeScriptedWindowBackend() { return std::make_unique<engine::ScriptedSdlBackend>(); }
std::unique_ptr<engine::Backend> MakeWindowBackend() { return std::make_unique<engine::SdlBackend>(); }

const engine::VideoDriver kDriver = {
    engine::RunWindowed,
    engine::ScreenshotCommand,
    engine::RenderOffscreenPng,
    MakeScriptedWindowBackend,
    MakeWindowBackend,
};
}  // namespace

extern "C" const engine::VideoDriver* fl_video_driver() { return &kDriver; }
