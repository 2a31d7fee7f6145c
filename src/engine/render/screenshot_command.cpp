/*
 * Runs one scene on the headless backend for a set number of frames, saves the screen as an image,
 * and reports the outcome as 0 or 1.
 */
#include "engine/render/screenshot_command.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/offscreen.h"
#include "engine/camera.h"
#include "engine/engine.h"

namespace engine {

int ScreenshotCommand(const std::string& sceneName, const std::string& outPng, int frames) {
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "screenshot: %s\n", message.c_str());
        return 1;
    };
    // Arguments are checked before the engine is touched, so a bad one can return without
    // Shutdown.
    if (frames < 0) return fail("--frames must be 0 or more (got " + std::to_string(frames) + ")");
    if (outPng.empty()) return fail("--out needs a file name");
    Engine& engine = Engine::Get();
    std::string error;
    bool ok = false;
    try {
        engine.Init(std::make_unique<HeadlessBackend>());
        engine.LoadSceneNow(sceneName);
        engine.RunFrames(frames);
        ok = RenderOffscreenPng({0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, outPng,
                                &error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Outside the try, so it runs whether the image was written or something threw; the message is
    // already copied into error.
    engine.Shutdown();
    if (!ok) return fail(error);
    std::printf("wrote %s\n", outPng.c_str());
    return 0;
}

}  // namespace engine
