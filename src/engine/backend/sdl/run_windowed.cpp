/*
 * Runs the engine on the SDL driver from start-up to shutdown, turning start-up exceptions into an
 * exit code.
 */
#include "engine/backend/sdl/run_windowed.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/engine.h"

namespace engine {

int RunWindowed(const std::string& sceneName) {
    Engine& engine = Engine::Get();
    try {
        // The driver is built inside the try because its constructor throws when there is no
        // display.
        engine.Init(std::make_unique<SdlBackend>());
        engine.LoadSceneNow(sceneName);
    } catch (const std::exception& e) {
        // Init itself may have thrown, leaving nothing to shut down.
        if (engine.initialized()) engine.Shutdown();
        std::fprintf(stderr, "frontline: %s\n", e.what());
        return 1;
    }
    while (engine.RunFrame()) {
    }
    engine.Shutdown();
    return 0;
}

}  // namespace engine
