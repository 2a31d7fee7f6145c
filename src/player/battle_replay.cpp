/*
 * Keeps the most recent battles in the key-value store as JSON, so that they can be read back with
 * their seed, deck and stat choices. Storing reads the present list, appends the new battle, drops
 * the oldest ones beyond kKept and writes everything again. Reading checks each entry on its own,
 * and an entry that fails is logged and skipped without losing the others.
 */
#include "player/battle_replay.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/kv_store.h"
#include "engine/log.h"
#include "player/record_json.h"

namespace {

using nlohmann::json;

// Reads 64 bits and checks the range before narrowing, so 4294967297 is refused instead of
// becoming 1. On failure out keeps its old value.
bool Int32Of(const json& j, const char* key, int32_t min, int32_t& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    int64_t v = it->get<int64_t>();
    if (v < min || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Unlike Int32Of, this may have written out when it returns false: a number beyond float range,
// such as 1e39, becomes infinite and is refused only afterwards. Callers must drop the value on
// false.
bool FloatOf(const json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<float>();
    return std::isfinite(out);
}

// A battle's army fills at most the placement grid, and the stat tree has a few rows: a longer
// list was not written by a battle, and fielding it could stall the game.
constexpr size_t kMaxUnits = 512;
constexpr size_t kMaxChoices = 256;

// One stored battle; false for anything that does not make one.
bool Read(const json& j, BattleReplay& r) {
    // Fields are filled as the checks go along, so after a false return r may be half set and must
    // be thrown away. FromJson passes a fresh object for each entry.
    if (!j.is_object()) return false;
    auto digest = j.find("contentDigest");
    if (digest == j.end() || !digest->is_string() || digest->get<std::string>().size() > 64) return false;
    r.contentDigest = digest->get<std::string>();
    if (!Int32Of(j, "stage", 1, r.stage) || !Int32Of(j, "highestStage", 1, r.highestStage)) return false;
    auto seed = j.find("seed");
    // Negative and fractional numbers are not unsigned integers in the parsed JSON and fail here;
    // 4294967295 is the largest seed accepted.
    if (seed == j.end() || !seed->is_number_unsigned() || seed->get<uint64_t>() > 0xFFFFFFFFull) return false;
    r.seed = static_cast<uint32_t>(seed->get<uint64_t>());
    auto deck = j.find("deck");
    if (deck == j.end() || !deck->is_array() || deck->empty() || deck->size() > kMaxUnits) return false;
    for (const json& u : *deck) {
        BattleReplay::Unit unit;
        if (!u.is_object() || !Int32Of(u, "idx", 1, unit.idx) || !FloatOf(u, "x", unit.x) || !FloatOf(u, "y", unit.y))
            return false;
        r.deck.push_back(unit);
    }
    // The list may be missing, which leaves no choices, but one that is present and malformed
    // rejects the whole battle.
    if (auto choices = j.find("statChoices"); choices != j.end()) {
        if (!choices->is_array() || choices->size() > kMaxChoices) return false;
        for (const json& c : *choices) {
            // Each choice is a pair of row and position. The row may be negative and the position
            // may not: [-3, 0] is accepted, [3, -1] refused.
            if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() || !c[1].is_number_integer()) return false;
            int64_t row = c[0].get<int64_t>(), position = c[1].get<int64_t>();
            if (row < std::numeric_limits<int32_t>::min() || row > std::numeric_limits<int32_t>::max() || position < 0 ||
                position > std::numeric_limits<int32_t>::max())
                return false;
            r.statChoices.emplace_back(static_cast<int32_t>(row), static_cast<int32_t>(position));
        }
    }
    // The result and the frame count are optional: a missing or wrongly typed one keeps its
    // default and the battle is still accepted.
    if (auto result = j.find("result"); result != j.end() && result->is_string()) r.result = result->get<std::string>();
    if (auto frames = j.find("frames"); frames != j.end() && frames->is_number_integer()) r.frames = frames->get<int64_t>();
    return true;
}

}  // namespace

std::vector<BattleReplay> BattleReplay::FromJson(const std::string& text) {
    std::vector<BattleReplay> out;
    if (text.empty()) return out;
    json root;
    try {
        root = record_json::Parse(text);
    } catch (const std::exception&) {
        engine::Log::Info("store: {} is not JSON; no replays are kept from it", kStoreKey);
        return out;
    }
    auto list = root.is_object() ? root.find("replays") : root.end();
    // The object test must stay first: for any other root the iterator is end() and may not be
    // dereferenced.
    if (!root.is_object() || list == root.end() || !list->is_array()) {
        engine::Log::Info("store: {} has no list of replays", kStoreKey);
        return out;
    }
    // Only the last kKept could ever be shown or kept.
    size_t first = list->size() > kKept ? list->size() - kKept : 0;
    // Newest entries are at the back, so reading skips the front: with two entries more than kKept
    // it starts at index 2. The index logged below is the place in the stored list.
    for (size_t i = first; i < list->size(); ++i) {
        BattleReplay r;
        if (Read((*list)[i], r)) out.push_back(std::move(r));
        else engine::Log::Info("store: {} entry {} cannot be read; it is left out", kStoreKey, i);
    }
    return out;
}

// The text is put together by hand, so the member names must match those Read looks up. Strings go
// through record_json::StringText, and an empty list still gives a valid object with an empty
// array.
std::string BattleReplay::ToJson(const std::vector<BattleReplay>& replays) {
    // Floats in their shortest round-trip form, so a position comes back bit for bit.
    std::string out = "{\"replays\":[";
    for (size_t i = 0; i < replays.size(); ++i) {
        const BattleReplay& r = replays[i];
        if (i > 0) out += ',';
        out += "{\"contentDigest\":" + record_json::StringText(r.contentDigest) + ",\"stage\":" + std::to_string(r.stage) +
               ",\"deck\":[";
        for (size_t k = 0; k < r.deck.size(); ++k) {
            if (k > 0) out += ',';
            out += "{\"idx\":" + std::to_string(r.deck[k].idx) + ",\"x\":" + record_json::FloatText(r.deck[k].x) +
                   ",\"y\":" + record_json::FloatText(r.deck[k].y) + "}";
        }
        out += "],\"statChoices\":[";
        for (size_t k = 0; k < r.statChoices.size(); ++k) {
            if (k > 0) out += ',';
            out += "[" + std::to_string(r.statChoices[k].first) + "," + std::to_string(r.statChoices[k].second) + "]";
        }
        out += "],\"highestStage\":" + std::to_string(r.highestStage) + ",\"seed\":" + std::to_string(r.seed) +
               ",\"result\":" + record_json::StringText(r.result) + ",\"frames\":" + std::to_string(r.frames) + "}";
    }
    return out + "]}";
}

std::vector<BattleReplay> BattleReplay::LoadStored() {
    if (!engine::KvStore::HasCurrent()) return {};
    return FromJson(engine::KvStore::Current().GetString(kStoreKey));
}

// Entries that LoadStored could not read are absent from the list, so this write removes them from
// the store for good.
void BattleReplay::Store(const BattleReplay& replay) {
    if (!engine::KvStore::HasCurrent()) return;
    std::vector<BattleReplay> all = LoadStored();
    all.push_back(replay);
    // The size test keeps end() - kKept inside the vector; without it a short list would step
    // before begin().
    if (all.size() > kKept) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(kKept));
    engine::KvStore::Current().SetString(kStoreKey, ToJson(all));
}
