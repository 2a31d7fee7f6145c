#pragma once
// `frontline simulate`: one battle run headless through the game's own scene, battle controller,
// placement panel and units, printed as JSON.
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/battle_runner.h"

struct SimulateOptions {
    std::string contentDir;       // empty: the current content folder
    int32_t stage = 1;            // whose enemies are loaded, as the stage loader places them
    std::string deckFile;         // [{"idx", "position": {"x", "y"}}, ...] from the player's area origin
    std::vector<BattleDeckEntry> deck;  // the army itself, when there is no deck file (replays)
    std::string statChoicesFile;  // [[row idx, 1-based option], ...]; empty: no choices
    std::vector<std::pair<int32_t, int32_t>> statChoices;  // when there is no file (replays)
    int32_t highestStage = 1;     // sizes the player's area and so the enemy origin
    uint32_t seed = 1;
    int64_t maxFrames = 36000;    // ten minutes at 60 frames per second
    bool trace = false;           // one JSON line per battle event before the result
    bool report = false;          // the battle report as the result's "report" member
    bool useTargetSearchIndex = true;  // false: every target search scans its list (for comparison)
    int32_t speed = 1;            // the battle speed preference the run's store holds (1, 2 or 4)
    // In a real window, shown as it is fought: the result is printed when the battle has ended,
    // and the window stays until it is closed (or closes at once with closeAtEnd). The player's
    // settings record and preferences, as stored, give the window its language and sound.
    bool window = false;
    bool closeAtEnd = false;
    std::string playerSettings;
    std::string playerPreferences;
    bool endProcessAtResult = false;  // headless: end the process once the result is printed
};

// Prints one JSON object on `out` ({"result", "frames", "fixedSteps", "limitXMax", "allies",
// "enemies"}, and "report" when asked), preceded by the trace lines when asked. Bad options or
// files: one English line on `err` and 1. The player's own store is never opened: the run keeps its records in a
// store in memory.
int SimulateCommand(const SimulateOptions& options, std::ostream& out, std::ostream& err);
