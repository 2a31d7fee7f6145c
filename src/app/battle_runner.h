#pragma once
// One battle run headless through the game's own start-up, scene, battle controller, placement
// panel and units, from an army and stat-tree choices held in memory. `frontline simulate` runs one
// from files; `frontline balance` runs many in one process, each exactly as simulate would.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/enums.h"

class GameDataBase;

// A usage or input fault, reported as one line.
struct BattleRunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct BattleDeckEntry {
    int32_t idx = 0;
    float x = 0, y = 0;  // from the player's area origin, as a saved deck stores it
};

struct BattleSetup {
    int32_t stage = 1;
    int32_t highestStage = 1;
    std::vector<BattleDeckEntry> deck;
    std::vector<std::pair<int32_t, int32_t>> statChoices;  // (row idx, 1-based option), in map order
    uint32_t seed = 1;
    int64_t maxFrames = 36000;  // in the battle's own frames, whatever the speed
    bool useTargetSearchIndex = true;
    bool report = false;  // count the battle report (BattleOutcome::reportJson)
    int32_t speed = 1;    // the battle speed preference the run's store holds (1, 2 or 4)
    // In a real window, shown as it is fought; the player's settings record and preferences, as
    // stored, give it its language, sound and speed (the speed above is then not used).
    bool window = false;
    bool closeAtEnd = false;  // with window: close it when the battle ends, else when the player does
    std::string playerSettings;
    std::string playerPreferences;
    // The battle is the process's last work (headless only): once the result is handed over,
    // the process ends with status 0 and leaves the scene, tables and store to the system, whose
    // teardown is a tenth of a short run.
    bool endProcessAtResult = false;
};

struct BattleUnitOutcome {
    int32_t idx = 0;
    float x = 0, y = 0;
    int32_t hp = 0, maxHp = 0;
    UnitStateType state = UnitStateType::Idle;
};

// The placement limits the panel applied to the army, read from the game before the battle.
struct BattlePlacement {
    int32_t placeSpace = 0;       // columns of the player's area
    int32_t maxProvisions = 0;
    int32_t usedProvisions = 0;
    int32_t maxPerUnit = 0;       // copies allowed of one unit
};

struct BattleOutcome {
    const char* result = "timeout";  // "win", "loss" or "timeout"
    int64_t frames = 0;
    int64_t fixedSteps = 0;
    float limitXMax = 0;
    std::vector<BattleUnitOutcome> allies, enemies;
    BattlePlacement placement;
    std::string reportJson;  // when asked for

    // Remaining hit points of a side as a share of its hit points when the battle began.
    static double HpShare(const std::vector<BattleUnitOutcome>& side);
};

class BattleRunner {
public:
    // Reads the tables of `contentDir` (empty: the current content folder) and makes it the
    // content folder until the runner is destroyed. `what` prefixes error messages ("simulate").
    // Throws ContentError for a faulty table and BattleRunError for a missing folder.
    BattleRunner(const std::string& contentDir, std::string what);
    ~BattleRunner();
    BattleRunner(const BattleRunner&) = delete;
    BattleRunner& operator=(const BattleRunner&) = delete;

    // The tables as loaded, for validating and building armies.
    GameDataBase& tables() { return *tables_; }

    // Runs one battle from a fresh start-up in a store in memory; `trace`, when given, receives
    // one JSON line per battle event, and `atEnd`, when given, the outcome as soon as it is known
    // (in a window, before the window is left open for the player). Throws BattleRunError,
    // ContentError or KvStoreError.
    BattleOutcome Run(const BattleSetup& setup, std::ostream* trace = nullptr,
                      const std::function<void(const BattleOutcome&)>& atEnd = {});

private:
    std::string what_;
    std::string previousContentDir_;
    std::unique_ptr<GameDataBase> tables_;
};
