#pragma once
#include <string>
#include <vector>

#include "data/enums.h"
#include "engine/game_object.h"
#include "engine/simple_static_mono.h"

class BaseUnit;
class CameraMover;
class PlacePannel;
class HpBarView;
class ResultView;
namespace engine {
class Text;
class InputField;
}  // namespace engine

// Runs the stage: placement phase, battle, pause, end and rewards.
class BattleView : public engine::SimpleStaticMono<BattleView> {
public:
    FL_COMPONENT(BattleView)

    BattleStateType curBattleStateType = BattleStateType::Play;
    std::vector<BaseUnit*> allyList;
    std::vector<BaseUnit*> enemyList;
    std::vector<engine::GameObject*> allyListTrans;
    std::vector<engine::GameObject*> enemyListTrans;
    CameraMover* cameraMover = nullptr;
    PlacePannel* placePannel = nullptr;
    HpBarView* hpBarView = nullptr;
    ResultView* resultView = nullptr;
    engine::Text* highestStageText = nullptr;
    engine::Text* curStageText = nullptr;
    engine::InputField* stageNumInput = nullptr;
    std::vector<engine::GameObject*> openedWhenPlacingObjs;
    std::vector<engine::GameObject*> closedWhenPlacingObjs;
    engine::GameObject* statNoticeIconObj = nullptr;

    void OpenView();
    void ButtonLoadStage();
    void ButtonResetStage();
    void ButtonNextStage();
    void ButtonStageChange();
    void ClearEnemyAll();
    void RefreshEnemyCount();
    void RefreshStageText();
    void ButtonPlayBattle();
    void ButtonPuase();
    void ButtonContinue();
    void OnGameEnd(bool win);

    void FixedUpdate() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    // Whether a stat-tree row is unlocked and still has no choice.
    bool HasUnchosenStatRow() const;
    // The stage rewards widen the player's area by a column: every saved unit moves one cell right.
    void ShiftAllDecks();
};
