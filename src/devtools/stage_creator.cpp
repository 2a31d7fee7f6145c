/*
 * Edits stages from within the battle screen. The stage being edited is whichever one
 * lateSelectStageNum in the player's battle record names, so stepping changes that record and
 * reopens the battle view. Place level and enemy positions go straight into the StageData from
 * GameDataBase. Other parts of the game learn the creator's state through two static query
 * functions installed in Awake.
 */
#include "devtools/stage_creator.h"

#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "data/game_data_base.h"
#include "data/localize_texts.h"
#include "engine/game_object.h"
#include "engine/text_number.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "placement/place_pannel.h"
#include "placement/unit_roster_list.h"
#include "player/user_battle_data_base.h"

namespace {

UserBattleDataBase& BattleRecord() { return UserBattleDataBase::Inst(); }

// Looked up afresh on each call, so it follows lateSelectStageNum. Callers use the result
// unchecked, relying on the lookup to create a stage that is missing.
StageData* CurrentStage() { return GameDataBase::Inst()->FindStageDataOfIdx(BattleRecord().lateSelectStageNum); }

}  // namespace

void StageCreator::Awake() {
    engine::SimpleStaticMono<StageCreator>::Awake();
    // The hooks are static functions that find the creator when called, so they hold no pointer to
    // this object and still answer when there is none.
    stageCreatorShownQuery = &StageCreator::RootViewShown;
    PlacePannel::placingAllyQuery = &StageCreator::PlacingAlly;
}

bool StageCreator::PlacingAlly() {
    StageCreator* creator = Inst();
    return !creator || creator->curPlacingAlly;
}

bool StageCreator::RootViewShown() {
    StageCreator* creator = Inst();
    return creator && creator->rootView && creator->rootView->activeInHierarchy();
}

void StageCreator::InitStageCreator() {
    if (placeLevelInput) placeLevelInput->SetText(std::to_string(CurrentStage()->placeLevel));
}

void StageCreator::StepToStage(int32_t n) {
    GameDataBase::Inst()->FindStageDataOfIdx(n);  // a missing stage is created empty here
    UserBattleDataBase& record = BattleRecord();
    // The highest stage only rises here: stepping back from 5 to 4 leaves it at 5. The record is
    // updated before the view is opened, so the view opens on the new stage.
    if (record.highestStage < n) record.highestStage = n;
    record.lateSelectStageNum = n;
    BattleView::Inst()->OpenView();
}

void StageCreator::ButtonNextStage() { StepToStage(BattleRecord().lateSelectStageNum + 1); }

void StageCreator::ButtonPreviousStage() {
    int32_t n = BattleRecord().lateSelectStageNum - 1;
    // Stage 1 is the lowest; stepping back from it opens stage 1 again.
    if (n < 1) n = 1;
    StepToStage(n);
}

void StageCreator::ButtonClearAllEnemy() {
    BattleView* battle = BattleView::Inst();
    battle->ClearEnemyAll();
    battle->RefreshEnemyCount();
}

void StageCreator::ButtonChangePlaceAllyType() {
    // Flipped before the label is set, so the label names the mode now in force.
    curPlacingAlly = !curPlacingAlly;
    if (placeAllyTypeText) placeAllyTypeText->text = Localized(curPlacingAlly ? "생성타입 : Ally" : "생성타입 : Enemy");
}

void StageCreator::ChangePlaceLevel(const std::string& num) {
    int32_t level = 0;
    // Parsed into a local, so rejected text never reaches the stage.
    if (!engine::ParseInt32(num, level)) {
        engine::Log::Info("StageCreator: place level \"{}\" is not a whole number; stage {} keeps place level {}", num,
                          BattleRecord().lateSelectStageNum, CurrentStage()->placeLevel);
        return;
    }
    // Stored before the reset, so the stage restarts with the new level; entering the same number
    // again also resets it.
    CurrentStage()->placeLevel = level;
    BattleView::Inst()->ButtonResetStage();
}

void StageCreator::ButtonSaveStage() {
    StageData* stage = CurrentStage();
    // Replaces the old list: saving an empty battlefield leaves the stage without enemies.
    stage->enemyDatas.clear();
    BattleView* battle = BattleView::Inst();
    PlacePannel* panel = battle->placePannel;
    for (BaseUnit* unit : battle->enemyList) {
        engine::Vector3 pos = unit->gameObject()->position();
        StageData::EnemyData enemy;
        enemy.idx = unit->idx;
        // Positions are stored without the panel's offsets: with an enemyXOffset of 2, a unit at x
        // 5 is saved as 3. Both the battle view and its panel must exist, as neither is checked.
        enemy.position = CustomVector2(pos.x - panel->enemyXOffset, pos.y - panel->placeYOffset);
        stage->enemyDatas.push_back(enemy);
    }
    if (panel->savedTextObj) panel->savedTextObj->SetActive(true);
}

void StageCreator::RemapReferences(const engine::CloneMap& map) {
    map.Fix(rootView);
    map.Fix(placeLevelInput);
    map.Fix(placeAllyTypeText);
}
