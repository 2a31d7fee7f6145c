#pragma once
// `frontline simulate`: one battle run headless through the game's own scene, battle controller,
// placement panel and units, printed as JSON.
#include <cstdint>
#include <ostream>
#include <string>

struct SimulateOptions {
    std::string contentDir;       // empty: the current content folder
    int32_t stage = 1;            // whose enemies are loaded, as the stage loader places them
    std::string deckFile;         // [{"idx", "position": {"x", "y"}}, ...] from the player's area origin
    std::string statChoicesFile;  // [[row idx, 1-based option], ...]; empty: no choices
    int32_t highestStage = 1;     // sizes the player's area and so the enemy origin
    uint32_t seed = 1;
    int64_t maxFrames = 36000;    // ten minutes at 60 frames per second
    bool trace = false;           // one JSON line per battle event before the result
    bool useTargetSearchIndex = true;  // false: every target search scans its list (for comparison)
};

// Prints one JSON object on `out` ({"result", "frames", "fixedSteps", "limitXMax", "allies",
// "enemies"}), preceded by the trace lines when asked. Bad options or files: one English line on
// `err` and 1. The player's own store is never opened: the run uses a store in a temporary
// folder that is deleted afterwards.
int SimulateCommand(const SimulateOptions& options, std::ostream& out, std::ostream& err);
