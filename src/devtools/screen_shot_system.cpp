/*
 * Turns key releases into numbered objects on display and PNG files. Q and E change curNum and go
 * through ShowObject, which swaps the displayed instance for a copy of a cached template. C and S
 * start coroutines that wait for the end of the frame before they ask the backend for the pixels,
 * so a change made in Update is already in place. Load and capture failures are logged and leave
 * the tool running.
 */
#include "devtools/screen_shot_system.h"

#include <algorithm>
#include <fmt/format.h>

#include "data/content_error.h"
#include "devtools/resource_object.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"

namespace {

// An object 1.1 units tall with its origin at its foot spans y from -0.55 to 0.55 here, so its
// middle lies at 0.
const engine::Vector3 kShowPosition{0, -0.55f, 0};

// localtime_r fills the local struct, where localtime would hand out a buffer shared by the whole
// process.
std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

std::string ScreenShotFileName(const std::tm& t) {
    // tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 2 prints as 2024-3.
    return fmt::format("Assets/Sprites/ScreenShots/{}-{}-{}-{}{}{}.png", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                       t.tm_hour, t.tm_min, t.tm_sec);
}

void ScreenShotSystem::Update() {
    using engine::Input;
    using engine::KeyCode;
    // curNum starts at 1 with nothing displayed, so a first Q asks for object 0 and a first E for
    // object 2.
    if (Input::GetKeyUp(KeyCode::Q)) {
        curNum -= 1;
        ShowObject();
    }
    if (Input::GetKeyUp(KeyCode::E)) {
        curNum += 1;
        ShowObject();
    }
    if (Input::GetKeyUp(KeyCode::C)) CaptureScreen();
    if (Input::GetKeyUp(KeyCode::S)) {
        curNum += 1;
        // The file name is fixed when the key is released, not when the coroutine resumes.
        StartCoroutine(CaptureWholeScreenRoutine(ScreenShotFileName(LocalNow())));
    }
}

engine::GameObject* ScreenShotSystem::shownObject() const {
    // Something else may have destroyed the instance, so the stored pointer is checked before it
    // is handed out.
    return engine::IsAlive(curShowObj) ? curShowObj : nullptr;
}

// Only successes are cached. A file that was missing or malformed is tried again on the next
// visit, while later edits to a loaded file are not seen. Cached pointers are returned without an
// alive check, so a template must not be destroyed while this component can still use it.
engine::GameObject* ScreenShotSystem::LoadResource(const std::string& path) {
    auto it = loadedResources.find(path);
    if (it != loadedResources.end()) return it->second;
    std::string missing;
    engine::GameObject* loaded = nullptr;
    try {
        loaded = LoadResourceTemplate(path, &missing);
    } catch (const ContentError& e) {
        engine::Log::Info("ScreenShotSystem: cannot show resource {}: {}", path, e.what());
        return nullptr;
    }
    if (!loaded) {
        engine::Log::Info("ScreenShotSystem: {}; nothing is shown", missing);
        return nullptr;
    }
    loadedResources[path] = loaded;
    return loaded;
}

void ScreenShotSystem::ShowObject() {
    if (debugText) debugText->text = std::to_string(curNum);
    if (engine::IsAlive(curShowObj)) {
        // Destruction waits for the end of the frame; hidden now, it stays out of this frame's image.
        curShowObj->SetActive(false);
        engine::Destroy(curShowObj);
    }
    // Cleared before loading, so a failed load leaves no pointer to the object just destroyed.
    curShowObj = nullptr;

    // With the default dataPath, number 3 gives "Magics/3". curNum has no limits: 0, negative
    // numbers and numbers past the last file find no resource, and the display stays empty.
    std::string path = dataPath + std::to_string(curNum);
    engine::GameObject* resource = LoadResource(path);
    if (!resource) return;
    curShowObj = engine::Instantiate(resource);
    curShowObj->SetPosition(kShowPosition);
    // Both switches act on the copy, so the cached template keeps its own state. A resource
    // lacking either child is still shown.
    if (engine::GameObject* shadow = curShowObj->Find("Shadow")) {
        shadow->SetActive(false);
    } else {
        engine::Log::Info("ScreenShotSystem: resource {} has no child \"Shadow\" to hide", path);
    }
    if (engine::GameObject* create = curShowObj->Find("Create")) {
        create->SetActive(true);
    } else {
        engine::Log::Info("ScreenShotSystem: resource {} has no child \"Create\" to show", path);
    }
}

void ScreenShotSystem::CaptureScreen() {
    StartCoroutine(CaptureRoutine(static_cast<int32_t>(screenShotSize.x), static_cast<int32_t>(screenShotSize.y)));
}

engine::Routine ScreenShotSystem::CaptureRoutine(int32_t w, int32_t h) {
    co_await engine::WaitForEndOfFrame{};
    const float screenW = static_cast<float>(engine::Screen::width());
    const float screenH = static_cast<float>(engine::Screen::height());
    // The size was truncated from floats, so a width of 0.5 arrives as 0 and stops here.
    if (w <= 0 || h <= 0) {
        engine::Log::Info("ScreenShotSystem: capture size {}x{} is empty; nothing is captured", w, h);
        co_return;
    }
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // On a 1280x720 screen a 128x128 capture starts at x 640 - 64 = 576 and y 360 - 64 = 296.
    engine::Rect rect{screenW * 0.5f - fw * 0.5f, screenH * 0.5f - fh * 0.5f, fw, fh};
    // Clips each axis on its own. On a 100x720 screen a 128x128 request has x from -14 to 114, cut
    // to 0 to 100, while its height stays 128.
    if (fw > screenW || fh > screenH) {
        float x0 = std::max(rect.x, 0.0f), y0 = std::max(rect.y, 0.0f);
        float x1 = std::min(rect.x + fw, screenW), y1 = std::min(rect.y + fh, screenH);
        rect = {x0, y0, x1 - x0, y1 - y0};
        engine::Log::Info("ScreenShotSystem: capture size {}x{} is larger than the {}x{} screen; clipped to {}x{}", w,
                          h, engine::Screen::width(), engine::Screen::height(), rect.width, rect.height);
    }
    std::string file = engine::Application::persistentDataPath() + "/Sprites/" + std::to_string(curNum) + ".png";
    std::string error;
    if (!engine::Engine::Get().backend().CapturePng(rect, file, &error)) {
        engine::Log::Info("ScreenShotSystem: capture into {} failed: {}", file, error);
        co_return;
    }
    // Written after the capture, so the notice is not in the image it reports.
    if (debugText) debugText->text = std::to_string(curNum) + " capturing complete";
}

// The path is taken by value because the coroutine outlives the call; a reference to the caller's
// temporary would dangle after the wait.
engine::Routine ScreenShotSystem::CaptureWholeScreenRoutine(std::string path) {
    co_await engine::WaitForEndOfFrame{};
    engine::Rect all{0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    std::string error;
    if (engine::Engine::Get().backend().CapturePng(all, path, &error)) {
        engine::Log::Info("ScreenShotSystem: screen captured into {}", path);
    } else {
        engine::Log::Info("ScreenShotSystem: screen capture into {} failed: {}", path, error);
    }
}

void ScreenShotSystem::RemapReferences(const engine::CloneMap& map) {
    map.Fix(debugText);
    map.Fix(curShowObj);
}
