/*
 * Loads and saves the player's battle display settings as a small JSON object in the key-value
 * store. Reading starts from the defaults and overwrites a member only when its stored value
 * passes the type and range checks, so one bad member does not cost the other.
 */
#include "player/battle_preferences.h"

#include <nlohmann/json.hpp>

#include "engine/kv_store.h"
#include "engine/log.h"

namespace {
// Takes 64 bits so that the check comes before narrowing: 4294967297 would otherwise turn into 1
// and pass.
bool IsSpeed(int64_t v) { return v == 1 || v == 2 || v == 4; }
}  // namespace

int32_t BattlePreferences::NextSpeed(int32_t speed) { return speed == 1 ? 2 : speed == 2 ? 4 : 1; }

BattlePreferences BattlePreferences::FromJson(const std::string& text) {
    BattlePreferences out;
    if (text.empty()) return out;
    // With exceptions off, a syntax error yields a discarded value, which is not an object and so
    // ends in the branch below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Info("store: {} is not a JSON object; the defaults are used", kStoreKey);
        return out;
    }
    if (auto it = j.find("battleSpeed"); it != j.end() && it->is_number_integer() && IsSpeed(it->get<int64_t>()))
        out.battleSpeed = static_cast<int32_t>(it->get<int64_t>());
    if (auto it = j.find("cameraFollow"); it != j.end() && it->is_boolean()) out.cameraFollow = it->get<bool>();
    return out;
}

std::string BattlePreferences::ToJson() const {
    nlohmann::ordered_json j;
    j["battleSpeed"] = battleSpeed;
    j["cameraFollow"] = cameraFollow;
    return j.dump();
}

BattlePreferences BattlePreferences::Load() {
    if (!engine::KvStore::HasCurrent()) return {};
    return FromJson(engine::KvStore::Current().GetString(kStoreKey));
}

void BattlePreferences::Save() const {
    if (engine::KvStore::HasCurrent()) engine::KvStore::Current().SetString(kStoreKey, ToJson());
}
