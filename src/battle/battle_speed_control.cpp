/*
 * Turns the saved speed preference into the engine's speed. The speed is applied again in each
 * LateUpdate, so a battle that starts, pauses or ends elsewhere is followed without notifying this
 * component, and the button saves its choice before applying it.
 */
#include "battle/battle_speed_control.h"

#include <fmt/format.h>

#include "battle/battle_view.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"

void BattleSpeedControl::Awake() {
    prefs_ = BattlePreferences::Load();
    if (label) label->text = fmt::format("×{}", prefs_.battleSpeed);
}

void BattleSpeedControl::OnEnable() { Apply(); }

void BattleSpeedControl::LateUpdate() { Apply(); }

// With the component disabled no LateUpdate corrects the speed, so it has to go back to 1 here.
void BattleSpeedControl::OnDisable() { engine::Engine::Get().SetSpeed(1); }

void BattleSpeedControl::ButtonCycleSpeed() {
    prefs_ = BattlePreferences::Load();  // the settings may have written the other preferences
    prefs_.battleSpeed = BattlePreferences::NextSpeed(prefs_.battleSpeed);
    prefs_.Save();
    if (label) label->text = fmt::format("×{}", prefs_.battleSpeed);
    Apply();
}

void BattleSpeedControl::Apply() {
    BattleView* battle = BattleView::Inst();
    bool running = battle && battle->curBattleStateType == BattleStateType::Play;
    engine::Engine::Get().SetSpeed(running ? prefs_.battleSpeed : 1);
}

void BattleSpeedControl::RemapReferences(const engine::CloneMap& map) { map.Fix(label); }
