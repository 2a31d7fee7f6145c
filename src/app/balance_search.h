#pragma once
// The balance proof of one stage: a seeded search for an army that wins it, run on the real battle
// code through BattleRunner, with the limits of a player who has just reached the stage (highest
// stage = the stage, its unlocked units and stat-tree rows, its provisions, caps and area).
//
// The field is seven rows; a unit fights only foes in its own row unless its area reaches the
// next, and one enemy that walks through an empty or beaten row loses the battle. So the search
// thinks in lanes: it gives every row that holds enemies a share of the provisions by the enemy
// strength there, fills each lane greedily with the units worth most against that lane for their
// cost (melee in front, ranged behind), plays the battle, and moves provisions and choices
// towards the lanes that fell. The same lanes filled with the cheapest units instead are the
// strawman that strategy must beat.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/battle_runner.h"

struct ArmyLimits {
    int32_t columns = 5;  // of the player's area
    int32_t budget = 0;   // provisions
    int32_t cap = 14;     // copies of one unit
};

// One army tried on the stage and how its battle ended.
struct ProvenArmy {
    std::vector<BattleDeckEntry> deck;
    int32_t cost = 0;
    std::string result;  // "win", "loss", "timeout"; empty when the army was never played
    int64_t frames = 0;
    double margin = 0;      // allies' remaining hit points as a share of theirs at the start
    double enemyShare = 0;  // the same for the enemies
};

struct StageProof {
    int32_t stage = 0;
    int32_t highestStage = 0;
    uint32_t seed = 1;
    std::vector<std::pair<int32_t, int32_t>> statChoices;  // (row idx, 1-based option)
    ArmyLimits limits;
    int32_t enemyCount = 0;
    int32_t enemyCost = 0;
    ProvenArmy best;  // the strongest army found within the limits
    ProvenArmy lean;  // the cheapest winning army found; its share of the budget is the difficulty
    ProvenArmy spam;  // the lanes filled with the cheapest units
    double difficulty = 0;  // lean.cost / limits.budget; 1 when nothing won
    int32_t battles = 0;
    double seconds = 0;

    bool won() const { return best.result == "win"; }
};

// Searches stage `stage`; every battle of it uses `seed`, so `frontline simulate --seed seed`
// replays any army of the proof. Throws BattleRunError, ContentError or KvStoreError.
StageProof ProveStage(BattleRunner& runner, int32_t stage, uint32_t seed);
