#pragma once
// How the player likes battles shown: the battle speed and whether the camera follows the fight.
// Kept in the store under a key of its own, as JSON, beside the records (which keep their stored
// shape); a store without the key, or with a value that cannot be read, gives the defaults.
#include <cstdint>
#include <string>

struct BattlePreferences {
    static constexpr const char* kStoreKey = "BattlePreferences";

    int32_t battleSpeed = 1;  // logical frames per tick: 1, 2 or 4
    bool cameraFollow = true;

    // The speeds the control offers, in the order it cycles through them.
    static int32_t NextSpeed(int32_t speed);

    // From the current store (the defaults when there is none).
    static BattlePreferences Load();
    // Into the current store's memory; flushed with the records.
    void Save() const;

    // Unknown members are ignored; a missing or malformed member keeps its default.
    static BattlePreferences FromJson(const std::string& text);
    std::string ToJson() const;
};
