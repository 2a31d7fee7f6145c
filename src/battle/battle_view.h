#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_report.h"
#include "battle/target_search_index.h"
#include "data/enums.h"
#include "engine/game_object.h"
#include "player/battle_replay.h"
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
    // Shown while a replay plays ("watch again").
    engine::GameObject* replayBadgeObj = nullptr;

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

    // The units' and the projectiles' box searches over `list` (allyList or enemyList), answered
    // from an index while that side cannot change: during this controller's pass over the other
    // side, and during the projectiles' pass that follows the fixed step's passes (no unit moves
    // or leaves its list until the frame's pass). The result is the linear scan's, in list order.
    // False when the caller must scan the list itself.
    bool FindInBox(const std::vector<BaseUnit*>* list, float x0, float y0, float halfHeight, float reach,
                   bool allySearcher, std::vector<BaseUnit*>& out);
    // Whether that search would find any unit other than `except`, stopping at the first; false
    // (and `found` untouched) when the caller must scan.
    bool AnyInBox(const std::vector<BaseUnit*>* list, float x0, float y0, float halfHeight, float reach,
                  bool allySearcher, const BaseUnit* except, bool& found);
    // Off: every search scans (the index's answers are checked against this).
    bool useTargetSearchIndex = true;

    // The battle's own clock. Battle frame j runs the fixed steps of frame j + kBattleSchedulePhase
    // of the engine's schedule and then its frame pass, however the battle was started: a press
    // of play or continue in the middle of a frame takes effect with the next frame, a pause in
    // the middle of one lets its frame pass finish, and pauses only put time between battle
    // frames. Battles have always started after start-up's two frames, the schedule the battle
    // goldens freeze; every battle now starts on it, so it is the battle `simulate` computes.
    static constexpr int64_t kBattleSchedulePhase = 2;
    // Battle frames, and fixed steps of the battle's passes, run in the current (or last) battle.
    int64_t battleFrames() const { return battleFrames_; }
    int64_t battleFixedSteps() const { return battleFixedSteps_; }
    // The seed of the current (or last) battle; the random source is set to it at the start.
    uint32_t battleSeed() const { return battleSeed_; }
    // The seed the next battle started from the placement phase takes; when empty, the next of
    // the random source's chain of seeds (the first is the one it was started with).
    std::optional<uint32_t> nextBattleSeed;

    // Counts the report of every battle from its events (the game's scene turns it on; simulate
    // only when asked, the events cost their formatting).
    bool recordReport = false;
    const BattleReport& report() const { return report_; }
    // Keeps every battle started from placement in the store as a replay when it ends (the game's
    // scene turns it on).
    bool recordReplays = false;
    // Takes each battle's inputs as it starts, for "watch again" and the store; off where nobody
    // can watch again (a headless run), which spares reading the content for its digest.
    bool captureReplays = true;
    // The inputs and outcome of the last battle that ended (or of the replay shown): what
    // "watch again" fights again. Empty before one has ended, and for a battle that cannot be
    // replayed exactly (its enemies edited in the stage creator).
    const std::optional<BattleReplay>& lastReplay() const { return lastReplay_; }
    bool replaying() const { return replaying_; }
    // Fights `replay` again from its start: its stage, army, stat choices and highest stage stand
    // in for the player's while the field is built and the units are set up, then the player's
    // own are back, before anything could save them; its seed drives the random source. A
    // replay fought on other content is refused with a message.
    bool PlayReplay(const BattleReplay& replay);
    // The result view's "watch again": the last battle, exactly.
    void ButtonWatchAgain();

    void OnDestroy() override;

    void FixedUpdate() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    // The end of a battle's changes to the player's progress: the highest stage, the rewards of a
    // new one and their announcements.
    void RecordProgress(bool win);

    enum class Walking { None, Allies, Enemies };
    // One pass over a side, last unit first, calling step on each.
    template <class Step>
    void WalkSide(Walking side, Step step);

    // Whether a stat-tree row is unlocked and still has no choice.
    bool HasUnchosenStatRow() const;
    // The same start for every battle: the units' passes in list order, allies first (the order
    // a stage load makes them in), and the random source set to the battle's seed.
    void PrepareBattleStart();
    // Battle frames (re)start with the next frame.
    void StartBattleFrames();
    // The index of `list` when that side cannot change now (built on its first use in a pass),
    // or null.
    const TargetSearchIndex* FrozenIndexOf(const std::vector<BaseUnit*>* list);
    // The battle about to start as a replay; empty when the field is not what its inputs make.
    std::optional<BattleReplay> CaptureReplay() const;

    Walking walking_ = Walking::None;
    uint64_t passSerial_ = 0;
    // The fixed step whose projectiles' pass follows this controller's passes (0: none yet).
    int64_t projectileStep_ = 0;
    TargetSearchIndex allyIndex_, enemyIndex_;
    uint64_t allyIndexSerial_ = 0, enemyIndexSerial_ = 0;
    int64_t battleFrames_ = 0;
    int64_t battleFixedSteps_ = 0;
    int64_t playFrame_ = -1;   // the frame play or continue was pressed in
    int64_t pauseFrame_ = -1;  // the frame pause was pressed in
    uint32_t battleSeed_ = 0;
    bool battleStarted_ = false;  // start-up runs a few frames in Play with no units
    BattleReport report_;
    std::optional<BattleReplay> startedReplay_;  // the inputs of the battle under way
    std::optional<BattleReplay> lastReplay_;
    bool replaying_ = false;
};
