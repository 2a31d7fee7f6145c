#include "engine/backend/sdl/run_windowed.h"

#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "engine/backend/web/web_backend.h"
#include "engine/engine.h"

namespace engine {

namespace {

// Shown by the page over the canvas (see the page's frontlineStopped).
EM_JS(void, ShowStopped, (const char* why), {
    if (Module.frontlineStopped) Module.frontlineStopped(why ? UTF8ToString(why) : "");
});

void Stop(const char* why) {
    emscripten_cancel_main_loop();
    Engine& engine = Engine::Get();
    if (engine.initialized()) engine.Shutdown();
    if (why) std::fprintf(stderr, "frontline: %s\n", why);
    ShowStopped(why);
}

// One browser frame is one turn of the desktop loop: the game's ticks the clock has reached, then
// the drawing.
void Frame() {
    try {
        if (!Engine::Get().RunFrame()) Stop(nullptr);
    } catch (const std::exception& e) {
        Stop(e.what());
    }
}

}  // namespace

int RunWindowed(const std::string& sceneName) {
    Engine& engine = Engine::Get();
    try {
        engine.Init(std::make_unique<WebBackend>());
        engine.LoadSceneNow(sceneName);
    } catch (const std::exception& e) {
        Stop(e.what());
        return 1;
    }
    // The browser calls Frame on every display refresh. This does not return: the caller's
    // locals (the player's store) stay alive for as long as the page runs.
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}

}  // namespace engine
