/*
 * Each frame compares the panel's state with whether the battle is paused and switches it only on
 * a difference; without a battle it is hidden.
 */
#include "battle/pause_indicator_view.h"

#include "battle/battle_view.h"
#include "engine/game_object.h"

void PauseIndicatorView::LateUpdate() {
    if (!panel) return;
    BattleView* battle = BattleView::Inst();
    bool paused = battle && battle->curBattleStateType == BattleStateType::Pause;
    if (panel->activeSelf() != paused) panel->SetActive(paused);
}

void PauseIndicatorView::RemapReferences(const engine::CloneMap& map) { map.Fix(panel); }
