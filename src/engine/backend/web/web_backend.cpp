#include "engine/backend/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

WebBackend* g_page = nullptr;

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (g_page) {
        if (e->hidden) g_page->PageHidden();
        else g_page->PageShown();
    }
    return EM_FALSE;
}

// pagehide has no html5.h callback; the page calls back through an exported function.
EM_JS(void, ListenForPageHide, (), {
    window.addEventListener('pagehide', function() { Module._frontline_page_hidden(); });
});

EM_JS(void, OpenPage, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener');
});

// Assets left out of the page's first download (tools/web/pack_assets.py) are in the page's
// assets/ folder; each is fetched once, when first asked for, to its place in the file system.
// A phone's network drops now and then: a failed fetch is tried again a few times, further apart,
// before the images it holds are given up for this run (drawn as placeholder boxes).
constexpr int kFetchTries = 4;
constexpr int kFirstRetryMs = 1000;

enum class Arrival { OnItsWay, Here, Failed };
struct Request {
    std::string relative;
    Arrival state = Arrival::OnItsWay;
    int tries = 0;
};
std::unordered_map<std::string, Request>& Requests() {
    static std::unordered_map<std::string, Request> requests;  // by file
    return requests;
}
void Arrived(const char* file);
void NotArrived(const char* file);
void Fetch(const std::string& file, Request& r) {
    ++r.tries;
    emscripten_async_wget(("assets/" + r.relative).c_str(), file.c_str(), Arrived, NotArrived);
}
void Arrived(const char* file) { Requests()[file].state = Arrival::Here; }
void RetryFetch(void* key) {
    // Map nodes stay where they are, so the key handed to the timer is still the entry's.
    const std::string& file = *static_cast<const std::string*>(key);
    Fetch(file, Requests().at(file));
}
void NotArrived(const char* file) {
    auto it = Requests().find(file);
    if (it == Requests().end()) return;
    Request& r = it->second;
    if (r.tries < kFetchTries) {
        emscripten_async_call(RetryFetch, const_cast<std::string*>(&it->first), kFirstRetryMs << (r.tries - 1));
        return;
    }
    r.state = Arrival::Failed;
    Log::Info("could not download {} for the page after {} tries", file, r.tries);
}
bool RequestAsset(const std::string& relative) {
    const std::string file = Application::generatedAssetsPath() + "/" + relative;
    auto [it, fresh] = Requests().try_emplace(file, Request{relative});
    if (fresh) Fetch(it->first, it->second);
    return it->second.state == Arrival::OnItsWay;
}

}  // namespace

WebBackend::WebBackend() {
    focusPauses_ = false;
    g_page = this;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    ListenForPageHide();
    Application::SetAssetRequester(RequestAsset);
}

WebBackend::~WebBackend() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    Application::SetAssetRequester(nullptr);
    if (g_page == this) g_page = nullptr;
}

void WebBackend::PollInput(InputState& input, AppEvents& events) {
    SdlBackend::PollInput(input, events);
    // SDL reports the page's beforeunload as a quit, a frame or so before the page is gone or
    // while it may stay after all; leaving is handled when the page is hidden, like a phone app
    // sent away.
    events.quit = false;
}

double WebBackend::RealTime() { return SdlBackend::RealTime() + 0.5 / static_cast<double>(Engine::Get().frameRate()); }

void WebBackend::PageHidden() {
    // The next frame may never come: save now.
    if (SwitchPaused(true)) Engine::Get().SendPause(true);
}

void WebBackend::PageShown() {
    if (SwitchPaused(false)) Engine::Get().SendPause(false);
}

bool WebBackend::OpenURL(const std::string& url) {
    // Only real web pages: a configured address must not become script in the game's page.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Info("OpenURL: not a web address, not opened: {}", url);
        return true;
    }
    OpenPage(url.c_str());
    return true;
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void frontline_page_hidden() {
    if (engine::g_page) engine::g_page->PageHidden();
}

// What a test in the browser (or a developer at the console) sees of the scene, by the same
// object paths scripts use: whether the object is shown, its box on the 1280x720 screen (origin
// at the top left, y down, as scripts' screen points) and its text. Reads only.
extern "C" EMSCRIPTEN_KEEPALIVE const char* frontline_find(const char* path) {
    static std::string answer;
    nlohmann::json out = nullptr;
    engine::GameObject* obj = path ? engine::Scene::Current().FindPath(path) : nullptr;
    if (obj) {
        out = {{"shown", obj->activeInHierarchy()}};
        if (auto* rt = obj->GetComponent<engine::RectTransform>()) {
            engine::Rect r = rt->ScreenRect();
            float top = static_cast<float>(engine::Screen::height()) - (r.y + r.height);
            out["rect"] = {r.x, top, r.width, r.height};
        }
        if (auto* text = obj->GetComponent<engine::Text>()) out["text"] = text->text;
    }
    answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

// A world point through the main camera onto the same screen coordinates; null without a camera.
extern "C" EMSCRIPTEN_KEEPALIVE const char* frontline_world_to_screen(float x, float y) {
    static std::string answer;
    nlohmann::json out = nullptr;
    if (engine::Camera* cam = engine::Camera::main()) {
        engine::Vector3 s = cam->WorldToScreenPoint({x, y, 0});
        out = {s.x, static_cast<float>(engine::Screen::height()) - s.y};
    }
    answer = out.dump();
    return answer.c_str();
}

// The game's frames so far, on its own clock: a benchmark measures the same stretch of a battle
// however fast the page draws. Reads only.
extern "C" EMSCRIPTEN_KEEPALIVE double frontline_frame_count() { return static_cast<double>(engine::Time::frameCount()); }
