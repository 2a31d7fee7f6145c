/*
 * Drives a stage from placement through battle to its result. Opening the view rebuilds the field
 * in the Wait state; pressing play fixes the seed, captures the replay and sets up the units,
 * after which the fixed and frame passes walk both sides while the state is Play. The first end
 * reported closes the report, keeps the replay and, for a battle that is not a replay, records
 * progress and saves. Box searches share an index per side, valid for one pass and marked by a
 * serial number. Replays take the same path with the player's record swapped out for the setup.
 */
#include "battle/battle_view.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fmt/format.h>

#include "battle/base_unit.h"
#include "battle/battle_trace.h"
#include "battle/camera_mover.h"
#include "battle/hp_bar_view.h"
#include "battle/result_view.h"
#include "data/content_digest.h"
#include "data/content_paths.h"
#include "data/game_data_base.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/saturating.h"
#include "engine/scene.h"
#include "engine/text_number.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "placement/place_pannel.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"
#include "services/sound_system.h"
#include "services/sprite_system.h"
#include "stattree/stat_tree_bonus.h"
#include "stattree/stat_tree_list_view.h"
#include "stattree/stat_tree_view.h"
#include "ui/simple_popup_view.h"

namespace {

UserBattleDataBase& BattleRecord() { return UserBattleDataBase::Inst(); }

GameDataBase& Tables() { return *GameDataBase::Inst(); }

void ShowMessage(const std::string& text, const std::string& icon = {}) {
    if (SimplePopupView* popup = SimplePopupView::Inst()) popup->Open(text, icon);
}

void ShowLocalizedMessage(const std::string& key, const std::string& icon = {}) {
    ShowMessage(Tables().FindLocalizationsText(key), icon);
}

void SetActiveAll(const std::vector<engine::GameObject*>& objs, bool on) {
    for (engine::GameObject* obj : objs)
        if (obj) obj->SetActive(on);
}

}  // namespace

// Wait is more than a label: it makes the next press of play prepare a new battle instead of
// resuming one. Clearing replaying_ here means that leaving a replay by any route through this
// method returns to normal play, and that PlayReplay must set the flag after calling it.
void BattleView::OpenView() {
    curBattleStateType = BattleStateType::Wait;
    replaying_ = false;
    if (replayBadgeObj) replayBadgeObj->SetActive(false);
    cameraMover->InitMoverPosition();
    placePannel->InitPlaceData();
    ButtonLoadStage();
    placePannel->gameObject()->SetActive(true);
    hpBarView->gameObject()->SetActive(false);
    SetActiveAll(openedWhenPlacingObjs, true);
    SetActiveAll(closedWhenPlacingObjs, false);
    if (statNoticeIconObj) {
        statNoticeIconObj->SetActive(false);
        if (HasUnchosenStatRow()) statNoticeIconObj->SetActive(true);
    }
}

bool BattleView::HasUnchosenStatRow() const {
    StatTreeView* tree = StatTreeView::Inst();
    if (!tree) return false;  // a scene without the stat tree view has no rows to wait on
    for (StatTreeListView* row : tree->statTreeListViews)
        if (row && !row->CheckIsSelected()) return true;
    return false;
}

// Rebuilds only the enemy side from the selected stage's record. The old enemies go before the new
// ones are created, since both live in enemyList. Stage positions are relative, and the panel's
// offsets turn them into field positions; CaptureReplay repeats the same sums to recognise an
// unedited field.
void BattleView::ButtonLoadStage() {
    StageData* stage = Tables().FindStageDataOfIdx(BattleRecord().lateSelectStageNum);
    placePannel->InitEnemyPlace(stage->placeLevel);
    cameraMover->InitMaxMovePosition(placePannel->enemyXLimit);
    ClearEnemyAll();
    // Creating units never creates stages, so the stage record stays where it is.
    for (const StageData::EnemyData& enemy : stage->enemyDatas) {
        float x = enemy.position.x + placePannel->enemyXOffset;
        float y = enemy.position.y + placePannel->placeYOffset;
        placePannel->CreateUnit(enemy.idx, {x, y}, false);
    }
    RefreshStageText();
}

void BattleView::ButtonResetStage() { OpenView(); }

void BattleView::ButtonNextStage() {
    // Saturating, so the largest int32 does not wrap to a negative stage. Past the end the number
    // is clamped: with a last stage of 100, going on from 100 gives 101, then 100 with a message,
    // and stage 100 is loaded again.
    int32_t n = engine::SaturatingAdd(BattleRecord().lateSelectStageNum, 1);
    int32_t last = Tables().GetLastStageNum();
    if (n > last) {
        n = last;
        ShowLocalizedMessage("다음 스테이지가 없습니다.");
    }
    BattleRecord().lateSelectStageNum = n;
    OpenView();
}

void BattleView::ButtonStageChange() {
    int32_t n = 0;
    if (!stageNumInput || !engine::ParseInt32(stageNumInput->text, n)) {
        ShowLocalizedMessage("숫자를 입력해주세요.");
        return;
    }
    // Accepts 1 up to and including highestStage. Both refusals return before the selection is
    // written, so the current field stays as it is.
    if (n <= 0 || n > BattleRecord().highestStage) {
        ShowLocalizedMessage("클리어한 스테이지만 입력가능합니다.");
        return;
    }
    BattleRecord().lateSelectStageNum = n;
    OpenView();
}

void BattleView::ClearEnemyAll() {
    for (int i = static_cast<int>(enemyList.size()) - 1; i >= 0; --i) {
        // Removing a unit may shorten the list by more than one, so the index is checked against
        // the current size.
        if (i >= static_cast<int>(enemyList.size())) continue;
        placePannel->RemoveUnit(enemyList[static_cast<size_t>(i)]);
    }
}

void BattleView::RefreshEnemyCount() {}

void BattleView::RefreshStageText() {
    if (highestStageText)
        highestStageText->text = fmt::format("{0} / {1}", BattleRecord().highestStage, Tables().GetLastStageNum());
    if (curStageText) curStageText->text = fmt::format("{}", BattleRecord().lateSelectStageNum);
}

void BattleView::ButtonPlayBattle() {
    // Refused before any state changes. PlayReplay relies on this: it sees that the state is not
    // Play and undoes its setup.
    if (allyList.empty()) {
        ShowLocalizedMessage("하나 이상의 유닛을 배치해야 합니다.");
        return;
    }
    if (SoundSystem* sound = SoundSystem::Inst()) sound->PlayOneShot(sound->startSound, 0.4f);
    // Only a battle coming from placement is prepared; pressing play while paused resumes the
    // units as they are. PrepareBattleStart comes before InitUnit, so random numbers drawn during
    // unit setup already come from the battle's seed.
    if (curBattleStateType == BattleStateType::Wait) {
        PrepareBattleStart();
        for (size_t i = 0; i < allyList.size(); ++i) allyList[i]->InitUnit(true);
        for (size_t i = 0; i < enemyList.size(); ++i) enemyList[i]->InitUnit(false);
    }
    // Pressing play during a running battle must not realign the fixed steps or skip a frame pass,
    // so the clock restarts only on a change into Play.
    bool starts = curBattleStateType != BattleStateType::Play;
    curBattleStateType = BattleStateType::Play;
    if (starts) StartBattleFrames();
    cameraMover->InitMoverPosition();
    placePannel->gameObject()->SetActive(false);
    hpBarView->ShowView();
    SetActiveAll(openedWhenPlacingObjs, false);
    SetActiveAll(closedWhenPlacingObjs, true);
}

void BattleView::ButtonPuase() {
    // Noted only on leaving Play. A second press while already paused would otherwise set a new
    // pauseFrame_ and let Update run one more battle frame.
    if (curBattleStateType == BattleStateType::Play) pauseFrame_ = engine::Time::frameCount();
    curBattleStateType = BattleStateType::Pause;
}

void BattleView::ButtonContinue() {
    bool starts = curBattleStateType != BattleStateType::Play;
    curBattleStateType = BattleStateType::Play;
    if (starts) StartBattleFrames();
}

// Runs before the units are initialised and before their first pass, so the order, the seed and
// the captured positions are those of the placed field.
void BattleView::PrepareBattleStart() {
    // A unit placed by hand was made after the stage's enemies; its projectile must still take
    // its turn where a stage load would have put it.
    std::vector<engine::GameObject*> units;
    for (BaseUnit* u : allyList) units.push_back(u->gameObject());
    for (BaseUnit* u : enemyList) units.push_back(u->gameObject());
    engine::Scene::Current().MoveToEnd(units);
    battleSeed_ = nextBattleSeed ? *nextBattleSeed : engine::Random::NextSeed();
    // A requested seed serves one battle; left in place, it would make the next battle repeat this
    // one's random numbers.
    nextBattleSeed.reset();
    engine::Random::Reseed(battleSeed_);
    battleFrames_ = 0;
    battleFixedSteps_ = 0;
    battleStarted_ = true;
    startedReplay_ = captureReplays ? CaptureReplay() : std::nullopt;
    if (recordReport) {
        float edge = allyList.empty() ? 14.5f : allyList.front()->limitXMin;
        report_.Begin(allyList, enemyList, edge, cameraMover->maxX);
        // The recorder is set after Begin, so events reach a report that already knows this
        // battle's units. The callback holds this object, which is why OnDestroy has to remove it.
        BattleTrace::SetRecorder([this](const std::string& event, const std::string& fields) { report_.OnEvent(event, fields); });
    }
}

std::optional<BattleReplay> BattleView::CaptureReplay() const {
    UserBattleDataBase& record = BattleRecord();
    BattleReplay r;
    r.stage = record.lateSelectStageNum;
    r.highestStage = record.highestStage;
    r.seed = battleSeed_;
    for (const auto& [row, position] : record.statTreeList) r.statChoices.emplace_back(row, position);
    for (BaseUnit* u : allyList) {
        engine::Vector3 p = u->gameObject()->position();
        // The deck stores positions without the offsets. Float subtraction can round, so adding
        // the offset again may miss the original by the last bit; the exact comparison below gives
        // up on such a replay rather than start it from a slightly different field.
        BattleReplay::Unit unit{u->idx, p.x - placePannel->placeXOffset, p.y - placePannel->placeYOffset};
        // A deck entry must put the unit back exactly where it stands.
        if (unit.x + placePannel->placeXOffset != p.x || unit.y + placePannel->placeYOffset != p.y) return std::nullopt;
        r.deck.push_back(unit);
    }
    // The stage creator may have moved enemies; such a field is not the stage's.
    const StageData* stage = Tables().FindStageDataOfIdx(r.stage);
    // Enemies are compared index by index with the stage's records, so a different count, kind,
    // order or position rules the replay out.
    if (stage->enemyDatas.size() != enemyList.size()) return std::nullopt;
    for (size_t i = 0; i < enemyList.size(); ++i) {
        const StageData::EnemyData& e = stage->enemyDatas[i];
        engine::Vector3 p = enemyList[i]->gameObject()->position();
        if (enemyList[i]->idx != e.idx || p.x != e.position.x + placePannel->enemyXOffset ||
            p.y != e.position.y + placePannel->placeYOffset)
            return std::nullopt;
    }
    // Taken last, so a field that cannot be replayed returns before the content is read for its
    // digest.
    r.contentDigest = ContentDigest(ContentDir());
    return r;
}

bool BattleView::PlayReplay(const BattleReplay& replay) {
    if (replay.contentDigest != ContentDigest(ContentDir())) {
        ShowLocalizedMessage("다른 버전의 게임에서 치른 전투라 다시 볼 수 없습니다.");
        return false;
    }
    UserBattleDataBase& record = BattleRecord();
    // These are copies, not references, because the record itself is overwritten below and has to
    // be restored in full.
    const int32_t highest = record.highestStage, stage = record.lateSelectStageNum;
    const auto choices = record.statTreeList;
    const auto deck = record.GetCurPlaceDeck();
    record.highestStage = replay.highestStage;
    record.lateSelectStageNum = replay.stage;
    // Cleared before filling, or the player's choices in rows the replay does not mention would
    // stay in force.
    record.statTreeList.Clear();
    for (const auto& [row, position] : replay.statChoices) record.statTreeList.Set(row, position);
    record.GetCurPlaceDeck().clear();
    for (const BattleReplay::Unit& u : replay.deck) record.GetCurPlaceDeck().emplace_back(u.idx, engine::Vector2{u.x, u.y});
    // Marked at both swaps of the stat choices, here and after the player's own return, so that
    // bonuses worked out from one set are not kept for the other.
    StatTreeBonus::Inst().isDirtyStatTree = true;

    OpenView();
    // The seed and the flag must be set between these two calls: OpenView resets replaying_, and
    // ButtonPlayBattle consumes the seed.
    nextBattleSeed = replay.seed;
    replaying_ = true;
    ButtonPlayBattle();

    record.highestStage = highest;
    record.lateSelectStageNum = stage;
    record.statTreeList = choices;
    record.GetCurPlaceDeck() = deck;
    StatTreeBonus::Inst().isDirtyStatTree = true;
    // OpenView wrote the replay's stage numbers into the texts; this puts the player's own back.
    RefreshStageText();
    if (curBattleStateType != BattleStateType::Play) {
        // The replay's army could not be fielded: back to the player's own placement.
        replaying_ = false;
        // The refused start never reached PrepareBattleStart, so the replay's seed is still
        // waiting and would go to the player's next battle.
        nextBattleSeed.reset();
        OpenView();
        return false;
    }
    // OpenView hides the badge, so it can be shown only after the field is built and the battle is
    // running.
    if (replayBadgeObj) replayBadgeObj->SetActive(true);
    return true;
}

void BattleView::ButtonWatchAgain() {
    if (lastReplay_) PlayReplay(*lastReplay_);
}

void BattleView::OnDestroy() { BattleTrace::SetRecorder(nullptr); }

// Continues the schedule from the battle's own frame count, not from the engine's: a new battle
// aligns to 2 + 0, one resumed after 10 battle frames to 2 + 10, however long the pause was.
// Recording playFrame_ makes Update skip the rest of the frame in which the button was pressed.
void BattleView::StartBattleFrames() {
    engine::Engine::Get().AlignFixedSteps(kBattleSchedulePhase + battleFrames_);
    playFrame_ = engine::Time::frameCount();
}

template <class Step>
void BattleView::WalkSide(Walking side, Step step) {
    std::vector<BaseUnit*>& list = side == Walking::Allies ? allyList : enemyList;
    walking_ = side;
    // A new serial puts the indexes built in earlier passes out of date, since units may have
    // moved or left since then.
    ++passSerial_;
    // From the end: a unit may take itself out of its list while it is called.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        // One step can take out several units, which may leave i beyond the new end; that index is
        // skipped and the walk goes on downwards.
        if (i >= static_cast<int>(list.size())) continue;
        step(list[static_cast<size_t>(i)]);
    }
    walking_ = Walking::None;
}

void BattleView::FixedUpdate() {
    if (curBattleStateType != BattleStateType::Play) return;
    // Steps run in Play before the first battle has been prepared are not counted.
    if (battleStarted_) ++battleFixedSteps_;
    WalkSide(Walking::Allies, [](BaseUnit* u) { u->StateCheck(); });
    WalkSide(Walking::Enemies, [](BaseUnit* u) { u->StateCheck(); });
    // The projectiles run next, then the explosions: neither moves a unit or takes one out.
    ++passSerial_;
    // Compared with the engine's current step in FrozenIndexOf, so the projectiles' window closes
    // by itself when the next step or the frame pass begins.
    projectileStep_ = engine::Time::fixedStepCount();
}

void BattleView::Update() {
    int64_t frame = engine::Time::frameCount();
    // Lets the frame in which pause was pressed finish: a pause in frame 500 still runs the pass
    // of frame 500, and frame 501 returns early. If play was pressed in that same frame,
    // playFrame_ takes precedence and the pass is skipped.
    bool pausedInThisFrame = curBattleStateType == BattleStateType::Pause && frame == pauseFrame_;
    if (frame == playFrame_ || (curBattleStateType != BattleStateType::Play && !pausedInThisFrame)) return;
    if (battleStarted_) ++battleFrames_;
    WalkSide(Walking::Allies, [](BaseUnit* u) { u->StateUpdate(); });
    WalkSide(Walking::Enemies, [](BaseUnit* u) { u->StateUpdate(); });
}

const TargetSearchIndex* BattleView::FrozenIndexOf(const std::vector<BaseUnit*>* list) {
    if (!useTargetSearchIndex) return nullptr;
    bool allies = list == &allyList;
    // Lists are told apart by address, so a copy of allyList or enemyList gets no index and its
    // caller scans.
    if (!allies && list != &enemyList) return nullptr;
    bool frozen;
    if (walking_ != Walking::None) {
        // Units move and leave their list only in their own side's pass, so the other side
        // stands still for the whole of this one.
        frozen = walking_ == (allies ? Walking::Enemies : Walking::Allies);
    } else {
        frozen = engine::Time::inFixedStep() && projectileStep_ == engine::Time::fixedStepCount();
    }
    if (!frozen) return nullptr;
    TargetSearchIndex& index = allies ? allyIndex_ : enemyIndex_;
    uint64_t& builtIn = allies ? allyIndexSerial_ : enemyIndexSerial_;
    // Builds at most once per side and pass. If the allies' pass has serial 7, its first search
    // builds the enemy index and marks it 7, and later searches reuse it; the projectiles' pass
    // has a higher serial and builds afresh.
    if (builtIn != passSerial_) {
        index.Build(*list, allies ? allyListTrans : enemyListTrans);
        builtIn = passSerial_;
    }
    return &index;
}

bool BattleView::FindInBox(const std::vector<BaseUnit*>* list, float x0, float y0, float halfHeight, float reach,
                           bool allySearcher, std::vector<BaseUnit*>& out) {
    const TargetSearchIndex* index = FrozenIndexOf(list);
    // Without an index the query is not run and out stays untouched, so the caller can fill it by
    // scanning.
    return index && index->Query(x0, y0, halfHeight, reach, allySearcher, out);
}

bool BattleView::AnyInBox(const std::vector<BaseUnit*>* list, float x0, float y0, float halfHeight, float reach,
                          bool allySearcher, const BaseUnit* except, bool& found) {
    const TargetSearchIndex* index = FrozenIndexOf(list);
    return index && index->QueryAny(x0, y0, halfHeight, reach, allySearcher, except, found);
}

void BattleView::OnGameEnd(bool win) {
    // Later calls for the same battle do nothing, so the first outcome stands and progress is
    // recorded once.
    if (curBattleStateType == BattleStateType::End) return;
    curBattleStateType = BattleStateType::End;
    if (recordReport) {
        report_.End(battleFrames_);
        BattleTrace::SetRecorder(nullptr);
    }
    if (startedReplay_) {
        startedReplay_->result = win ? "win" : "loss";
        startedReplay_->frames = battleFrames_;
        // The inputs captured at the start become a complete replay only here, once the result and
        // length are known. A watched replay also becomes lastReplay_ but is not stored a second
        // time.
        lastReplay_ = startedReplay_;
        if (recordReplays && !replaying_) BattleReplay::Store(*lastReplay_);
    }
    startedReplay_.reset();
    resultView->Open(win);
    // A replay changes nothing of the player's: no progress, no rewards.
    if (replaying_) return;
    RecordProgress(win);
    // A save point: what the battle earned is on disk before the player reads the result.
    BattleRecord().Save();
    DataBaseRoot::FlushStore();
}

// Rewards depend on the highest stage after the update, not on the stage fought. A win on stage 5
// offers 6 as the new highest; a win on the last stage offers that stage itself. After a loss the
// reward check still runs, with the highest stage unchanged.
void BattleView::RecordProgress(bool win) {
    UserBattleDataBase& record = BattleRecord();
    GameDataBase& tables = Tables();
    if (win) {
        int32_t n = engine::SaturatingAdd(record.lateSelectStageNum, 1);
        int32_t last = tables.GetLastStageNum();
        if (n > last) n = last;
        record.SetHighestStageNum(n);
    }
    int32_t h = record.highestStage;
    auto& rewarded = record.rewardedStageNums;
    // Each highest stage is rewarded once. Without this check, every battle ended while the
    // highest stage is 20 would shift the saved decks again.
    if (std::find(rewarded.begin(), rewarded.end(), h) != rewarded.end()) return;
    rewarded.push_back(h);

    SpriteSystem* sprites = SpriteSystem::Inst();
    for (const BaseUnitData& row : tables.unitDatas) {
        if (row.availableHighestStage != h) continue;
        std::string icon = sprites ? sprites->GetUnitIcons(fmt::format("{}", row.idx)) : std::string();
        ShowLocalizedMessage("새로운 병사를 사용할 수 있습니다.", icon);
    }
    if (tables.statTreeDatas) {
        const auto& rows = tables.statTreeDatas->lists;
        bool unlocksTrait = std::any_of(rows.begin(), rows.end(),
                                        [h](const StatTreeData& row) { return row.requiredHighestStageNum == h; });
        if (unlocksTrait) ShowLocalizedMessage("새로운 특성을 찍을 수 있습니다.");
    }
    if (h == 20) {
        ShowLocalizedMessage("20스테이지 보상으로 배치가능한 공간이 +1 늘어났습니다.");
        ShiftAllDecks();
    }
    if (h == 60) {
        ShowLocalizedMessage("60스테이지 보상으로 배치가능한 공간이 +1 늘어났습니다.");
        ShiftAllDecks();
    }
}

// Moves saved positions only, not units on the field. Shifts add up: an entry at x 2.0 stands at
// 2.5 after the reward for stage 20 and at 3.0 after the one for stage 60. OnGameEnd saves the
// record afterwards.
void BattleView::ShiftAllDecks() {
    for (auto& deck : BattleRecord().placeList)
        for (auto& entry : deck) entry.position.x += 0.5f;
}

void BattleView::RemapReferences(const engine::CloneMap& map) {
    map.Fix(cameraMover);
    map.Fix(placePannel);
    map.Fix(hpBarView);
    map.Fix(resultView);
    map.Fix(highestStageText);
    map.Fix(curStageText);
    map.Fix(stageNumInput);
    for (auto*& obj : openedWhenPlacingObjs) map.Fix(obj);
    for (auto*& obj : closedWhenPlacingObjs) map.Fix(obj);
    map.Fix(statNoticeIconObj);
    map.Fix(replayBadgeObj);
}
