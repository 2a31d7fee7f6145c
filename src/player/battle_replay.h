#pragma once
// A finished battle kept small enough to fight again exactly: what `simulate` needs (content
// digest, stage, deck, stat choices, highest stage, seed) and what it gave. The last kKept are
// kept in the store under a key of their own, as JSON, beside the records.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct BattleReplay {
    static constexpr const char* kStoreKey = "BattleReplays";
    static constexpr size_t kKept = 20;

    struct Unit {
        int32_t idx = 0;
        float x = 0, y = 0;  // from the origin of the player's placement area
    };

    std::string contentDigest;
    int32_t stage = 1;
    std::vector<Unit> deck;  // the allies at the start, in their list order
    std::vector<std::pair<int32_t, int32_t>> statChoices;  // [row idx, 1-based option], map order
    int32_t highestStage = 1;
    uint32_t seed = 0;
    // What it gave, for the list; a replay computes it again.
    std::string result;  // "win" or "loss"
    int64_t frames = 0;

    // The stored battles, oldest first (an empty list when there is no store). An entry that
    // cannot be read is left out, with a line in the log; the others are kept.
    static std::vector<BattleReplay> LoadStored();
    // Appends `replay` and keeps the last kKept, in the store's memory (flushed with the records).
    static void Store(const BattleReplay& replay);

    static std::vector<BattleReplay> FromJson(const std::string& text);
    static std::string ToJson(const std::vector<BattleReplay>& replays);
};
