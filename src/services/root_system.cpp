#include "services/root_system.h"

#include <exception>
#include <fmt/format.h>

#include "data/game_data_base.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "player/data_base_root.h"
#include "services/i_late_start.h"

namespace {

// Every late-start component on obj and below it, inactive ones included, in hierarchy order.
void CallLateStarts(engine::GameObject* obj) {
    if (!obj) return;
    for (engine::Component* c : obj->GetComponentsInChildren<engine::Component>(true))
        if (auto* late = dynamic_cast<ILateStart*>(c)) late->LateStart();
}

}  // namespace

void RootSystem::Awake() {
    engine::SimpleStaticMono<RootSystem>::Awake();
    engine::Engine& eng = engine::Engine::Get();
    if (eng.frameRate() != frameRate) eng.SetFrameRate(frameRate);
    engine::Screen::sleepTimeout = engine::Screen::kNeverSleep;
}

void RootSystem::Start() { StartCoroutine(LateStart()); }

engine::Routine RootSystem::LateStart() {
    if (!RunFirstPart()) co_return;
    co_await engine::NextFrame{};
    finished_ = RunSecondPart();
}

// A failing step stops the sequence there, as an uncaught failure would; the reason goes to
// the developer log.
bool RootSystem::RunFirstPart() {
    try {
        DataBaseRoot::LoadGameData();
        if (buildUnitTemplates) buildUnitTemplates();
        DataBaseRoot::LoadUserData();
        CallLateStarts(gameObject());
        CallLateStarts(mainUI);
        Localization();
    } catch (const std::exception& e) {
        error_ = e.what();
        engine::Log::Info("Start-up stopped: {}", error_);
        return false;
    }
    return true;
}

bool RootSystem::RunSecondPart() {
    try {
        if (prepareStageCreator) prepareStageCreator();
        if (openBattleView) openBattleView();
        if (debugText) debugText->text = fmt::format("{}", engine::Time::realtimeSinceStartup());
    } catch (const std::exception& e) {
        error_ = e.what();
        engine::Log::Info("Start-up stopped: {}", error_);
        return false;
    }
    return true;
}

void RootSystem::Localization() {
    if (!mainUI) return;
    GameDataBase* db = GameDataBase::Inst();
    if (!db) return;
    for (engine::Text* text : mainUI->GetComponentsInChildren<engine::Text>(true))
        text->text = db->FindLocalizationsText(text->text);
}

void RootSystem::OnApplicationPause(bool paused) {
    if (paused) DataBaseRoot::SaveUserDataAll();
}

void RootSystem::OnApplicationQuit() { DataBaseRoot::SaveUserDataAll(); }

void RootSystem::RemapReferences(const engine::CloneMap& map) {
    map.Fix(mainCamera);
    map.Fix(mainUI);
    map.Fix(debugText);
}
