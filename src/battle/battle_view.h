#pragma once
#include <string>
#include <vector>

#include "data/enums.h"
#include "engine/game_object.h"
#include "battle/target_search_index.h"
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
    // The player's area gained a column on the right: every saved unit of every deck moves one
    // cell (0.5) right with it.
    static void ShiftAllDecks();

    // The units' target search over `list` (allyList or enemyList), answered from an index while
    // that side cannot change: during this controller's pass over the other side. The result is
    // the linear scan's, in list order. False when the caller must scan the list itself.
    bool FindInBox(const std::vector<BaseUnit*>* list, float x0, float y0, float halfHeight, float reach,
                   bool allySearcher, std::vector<BaseUnit*>& out);
    // Off: every search scans (the index's answers are checked against this).
    bool useTargetSearchIndex = true;

    void FixedUpdate() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    enum class Walking { None, Allies, Enemies };
    // One pass over a side, last unit first, calling step on each.
    template <class Step>
    void WalkSide(Walking side, Step step);

    // Whether a stat-tree row is unlocked and still has no choice.
    bool HasUnchosenStatRow() const;

    Walking walking_ = Walking::None;
    uint64_t passSerial_ = 0;
    TargetSearchIndex allyIndex_, enemyIndex_;
    uint64_t allyIndexSerial_ = 0, enemyIndexSerial_ = 0;
};
