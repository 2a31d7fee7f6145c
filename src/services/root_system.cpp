/*
 * Runs the game's start-up as two parts one frame apart. Start launches the LateStart coroutine;
 * the first part loads the game data and the player's records, runs the late-start components and
 * localizes the main UI, and the second prepares the stage creator and opens the battle view. A
 * standard exception in either part leads to Stop, which blocks record writes and shows an error
 * screen. Pausing and quitting both ask for all user records to be saved.
 */
#include "services/root_system.h"

#include <exception>
#include <stdexcept>
#include <fmt/format.h>

#include "data/game_data_base.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "player/data_base_root.h"
#include "services/i_late_start.h"

namespace {

// Every late-start component on obj and below it, inactive ones included, in hierarchy order.
void CallLateStarts(engine::GameObject* obj) {
    if (!obj) return;
    for (ILateStart* late : obj->GetComponentsInChildren<ILateStart>(true)) late->LateStart();
}

}  // namespace

void RootSystem::Awake() {
    // This override replaces the base class's Awake, which therefore has to be called explicitly.
    engine::SimpleStaticMono<RootSystem>::Awake();
    engine::Engine& eng = engine::Engine::Get();
    if (eng.frameRate() != frameRate) eng.SetFrameRate(frameRate);
    engine::Screen::sleepTimeout = engine::Screen::kNeverSleep;
}

void RootSystem::Start() { StartCoroutine(LateStart()); }

engine::Routine RootSystem::LateStart() {
    // After a failed first part the coroutine ends here, so the second part never runs on
    // half-loaded data.
    if (!RunFirstPart()) co_return;
    co_await engine::NextFrame{};
    finished_ = RunSecondPart();
}

// A failing step stops the sequence there, as an uncaught failure would; the reason goes to
// the developer log and to the screen, and the run writes no record.
bool RootSystem::RunFirstPart() {
    try {
        // Thrown inside the try so that an error known beforehand takes the same route to Stop as
        // a failing step, before anything is loaded.
        if (!contentError.empty()) throw std::runtime_error(contentError);
        // The order matters: loading a user record can bound its values to the content tables, so
        // those must be in place first, and the late starts need both the game data and the
        // player's settings.
        DataBaseRoot::LoadGameData();
        if (buildUnitTemplates) buildUnitTemplates();
        DataBaseRoot::LoadUserData();
        CallLateStarts(gameObject());
        CallLateStarts(mainUI);
        // Comes after the late starts, so text they put into the main UI is localized as well.
        Localization();
    } catch (const std::exception& e) {
        Stop(e.what());
        return false;
    }
    return true;
}

bool RootSystem::RunSecondPart() {
    try {
        // Both callbacks are optional; an empty one is skipped instead of throwing
        // std::bad_function_call or its like.
        if (prepareStageCreator) prepareStageCreator();
        if (openBattleView) openBattleView();
        if (debugText) debugText->text = fmt::format("{}", engine::Time::realtimeSinceStartup());
    } catch (const std::exception& e) {
        Stop(e.what());
        return false;
    }
    return true;
}

void RootSystem::Stop(const std::string& error) {
    // Copied because the exception that owns the text ends with the caller's handler, while the
    // error screen reads error_.
    error_ = error;
    engine::Log::Info("Start-up stopped: {}", error_);
    // A half-built game would write defaults over the player's decks and settings.
    DataBaseRoot::BlockWrites("start-up stopped");
    // Follows the block on writes, so a failure while building the screen still leaves the stored
    // records alone.
    ShowStartUpError();
}

void RootSystem::ShowStartUpError() {
    using engine::GameObject;
    if (mainUI) mainUI->SetActive(false);
    GameObject* screen = GameObject::Create("StartUpError");
    screen->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    auto add = [screen](const char* name, engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size) {
        GameObject* obj = GameObject::Create(name, screen);
        obj->AddComponent<engine::RectTransform>()->Anchor(anchor, pos, size);
        return obj;
    };
    GameObject* back = GameObject::Create("Back", screen);
    back->AddComponent<engine::RectTransform>()->Stretch();
    back->AddComponent<engine::Image>()->color = {0.08f, 0.09f, 0.12f, 1};
    auto text = [&](const char* name, float y, float height, const std::string& words, int size, engine::Color color) {
        // The three texts share one anchor and width and differ in y: -90 for the title, -260 for
        // the message and -520 for the hint.
        auto* t = add(name, {0.5f, 1}, {0, y}, {1160, height})->AddComponent<engine::Text>();
        t->text = words;
        t->fontSize = size;
        t->color = color;
    };
    // Shown as written: the localization table may be the file that failed.
    text("Title", -90, 120, "게임을 시작할 수 없습니다\nThe game cannot start", 44, engine::Color::White());
    text("Message", -260, 260, error_, 26, {1, 0.78f, 0.45f, 1});
    text("Hint", -520, 120,
         "Nothing was saved in this run, so your progress is as it was. Repair or reinstall the game's content and "
         "start it again.",
         24, {0.8f, 0.82f, 0.86f, 1});
}

void RootSystem::Localization() {
    if (!mainUI) return;
    GameDataBase* db = GameDataBase::Inst();
    if (!db) return;
    // Holds pointers to the strings inside the text components, so LocalizeTexts can work on them
    // in place in a single call. Texts on inactive objects are included, since they may be shown
    // later.
    std::vector<std::string*> texts;
    for (engine::Text* text : mainUI->GetComponentsInChildren<engine::Text>(true)) texts.push_back(&text->text);
    db->LocalizeTexts(texts);
}

void RootSystem::OnApplicationPause(bool paused) {
    // Resuming saves nothing. Saving at the pause matters because a system may end a paused
    // application without a quit notice.
    if (paused) DataBaseRoot::SaveUserDataAll();
}

void RootSystem::OnApplicationQuit() { DataBaseRoot::SaveUserDataAll(); }

// A cloned object starts with its source's references, and each scene pointer is passed to the map
// here. A new pointer member of this kind needs its own line.
void RootSystem::RemapReferences(const engine::CloneMap& map) {
    map.Fix(mainCamera);
    map.Fix(mainUI);
    map.Fix(debugText);
}
