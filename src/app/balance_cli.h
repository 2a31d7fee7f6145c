#pragma once
// `frontline balance`: the balance proof of the campaign. For every stage asked, a seeded search
// on the real battle code (the path of `frontline simulate`) finds an army that wins it within the
// limits of a player who has just reached it, measures how much of the provisions a win takes
// (the stage's difficulty), and plays the same lanes filled with the cheapest units. It fails
// when a stage has no winning army, when the cheap army wins a stage from 10 on, or when a
// stage's difficulty stands above both neighbours' by more than the spike margin.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/balance_search.h"

struct BalanceOptions {
    std::string contentDir;  // empty: the current content folder
    std::string stages;      // "A-B", "N", or a comma list of both; empty: every stage
    bool sample = false;     // the first and the last stage and every tenth (the boss stages)
    int jobs = 1;            // worker processes
    bool json = false;       // one JSON document instead of the table
    uint32_t seed = 1;       // of every battle of the proof
};

// How far a stage's difficulty (share of the provisions its cheapest win found takes) may stand
// above both of its neighbours'.
inline constexpr double kSpikeMargin = 0.2;
// From this stage on the army of the cheapest units must lose.
inline constexpr int32_t kSpamLosesFrom = 10;

// What breaks the proof, one English line each (no stage prefix): stages without a winning army,
// stages from kSpamLosesFrom on that the cheapest units win, and stages whose difficulty stands
// above both neighbours' by more than kSpikeMargin (also listed in `spikes`).
std::vector<std::string> BalanceFailures(const std::map<int32_t, StageProof>& proofs, std::vector<int32_t>* spikes);

// Prints the table (or the JSON) to `out`; errors as English lines on `err`. Returns 0 when the
// proof holds for every stage asked, 1 otherwise.
int BalanceCommand(const BalanceOptions& options, std::ostream& out, std::ostream& err);
