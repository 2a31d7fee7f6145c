/*
 * Gives developer controls direct effects on the running game: reloading the main scene, playing
 * an animation on a group of units, and shifting the player's highest stage. Each action stands
 * alone, and the last two log when the object they need is absent.
 */
#include "devtools/test_modes.h"

#include "battle/battle_view.h"
#include "battle/camera_mover.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/sprite_renderer.h"
#include "placement/place_pannel.h"
#include "player/user_battle_data_base.h"

void TestModes::ButtonRestartScene() { engine::Engine::Get().LoadScene("Main"); }

void TestModes::ButtonPlayAni(const std::string& aniName) {
    if (!charListRoot) {
        engine::Log::Info("TestModes: no charListRoot to play \"{}\" on", aniName);
        return;
    }
    for (int i = 0; i < charListRoot->childCount(); ++i)
        if (auto* animator = charListRoot->GetChild(i)->GetComponent<engine::Animator>()) animator->Play(aniName);
}

void TestModes::ButtonAddHightestStage(int32_t num) {
    UserBattleDataBase& record = UserBattleDataBase::Inst();
    // Wraps like the stored 32-bit field instead of overflowing.
    record.highestStage = static_cast<int32_t>(static_cast<uint32_t>(record.highestStage) + static_cast<uint32_t>(num));
    // Saved before the view is looked up, so the change is kept even when there is no battle
    // screen to reset.
    record.Save();
    BattleView* battle = BattleView::Inst();
    if (!battle) {
        engine::Log::Info("TestModes: no battle view to reset after changing the highest stage");
        return;
    }
    battle->RefreshStageText();
    battle->curBattleStateType = BattleStateType::Wait;
    if (battle->placePannel) battle->placePannel->InitPlaceData();
    if (battle->cameraMover) battle->cameraMover->InitMoverPosition();
}

void TestModes::RemapReferences(const engine::CloneMap& map) { map.Fix(charListRoot); }
