/*
 * Tallies a battle from its trace events into figures per unit kind and side, and writes them out
 * as JSON. Begin clears the tallies and counts the units fielded; OnEvent then adds damage,
 * healing and kills as events arrive. A death event is read only for the unit that died, so each
 * damaging blow first records its thrower against the target, and the death looks that record up
 * to credit the kill. Totals, TopDamageIdx and ToJson work from the per-kind figures without
 * changing them.
 */
#include "battle/battle_report.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "battle/base_unit.h"

namespace {

struct Ref {
    int64_t id = -1;
    int32_t idx = 0;
    bool ally = true;
};

// Returns false when the key is absent, is not an object or holds no id of zero or more; OnEvent
// then drops the whole event.
bool ReadRef(const nlohmann::json& j, const char* key, Ref& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_object()) return false;
    out.id = it->value("id", int64_t{-1});
    out.idx = it->value("idx", 0);
    out.ally = it->value("isAlly", true);
    return out.id >= 0;
}

}  // namespace

void BattleReport::Begin(const std::vector<BaseUnit*>& allies, const std::vector<BaseUnit*>& enemies, float limitXMin,
                         float limitXMax) {
    kinds_.clear();
    units_.clear();
    frames_ = 0;
    limitXMin_ = limitXMin;
    limitXMax_ = limitXMax;
    // Kind adds an entry on first sight, so three units sharing an idx end as one entry with
    // fielded at 3.
    for (const BaseUnit* u : allies) Kind(u->idx, true)->fielded++;
    for (const BaseUnit* u : enemies) Kind(u->idx, false)->fielded++;
}

// Finds the entry for this idx and side, or inserts one. The pointer leads into a vector, so a
// later insertion can invalidate it; use it at once rather than keeping it.
BattleReport::Figures* BattleReport::Kind(int32_t idx, bool ally) {
    for (Figures& f : kinds_)
        if (f.idx == idx && f.ally == ally) return &f;
    // Allies' kinds stay before the enemies'.
    auto at = ally ? std::find_if(kinds_.begin(), kinds_.end(), [](const Figures& f) { return !f.ally; }) : kinds_.end();
    Figures f;
    f.idx = idx;
    f.ally = ally;
    return &*kinds_.insert(at, f);
}

// Inserts a missing unit at its sorted place, because the binary search relies on units_ being
// ordered by id. The reference holds only until the next insertion.
BattleReport::UnitState& BattleReport::Unit(int64_t id) {
    auto it = std::lower_bound(units_.begin(), units_.end(), id, [](const UnitState& u, int64_t v) { return u.id < v; });
    if (it == units_.end() || it->id != id) {
        UnitState u;
        u.id = id;
        it = units_.insert(it, u);
    }
    return *it;
}

void BattleReport::OnEvent(const std::string& event, const std::string& fields) {
    // Only these three carry figures; the others are not read at all.
    if (event != "blow" && event != "heal" && event != "death") return;
    // With exceptions turned off, malformed text parses to a discarded value, which fails the
    // object check and is ignored.
    nlohmann::json j = nlohmann::json::parse(fields, nullptr, false);
    if (!j.is_object()) return;
    if (event == "death") {
        Ref unit;
        if (!ReadRef(j, "unit", unit)) return;
        float x = j.value("x", 0.0f);
        UnitState& u = Unit(unit.id);
        // A unit that walked off an edge was not killed by the last one to hit it.
        if (u.lastHitBy >= 0 && x > limitXMin_ && x < limitXMax_) Kind(u.lastHitIdx, u.lastHitAlly)->kills++;
        return;
    }
    Ref thrower, target;
    if (!ReadRef(j, "thrower", thrower) || !ReadRef(j, "target", target)) return;
    if (event == "heal") {
        Kind(thrower.idx, thrower.ally)->healingDone += j.value("heal", int64_t{0});
        return;
    }
    if (j.value("dodged", false)) return;
    int64_t damage = j.value("damage", int64_t{0});
    Kind(thrower.idx, thrower.ally)->damageDealt += damage;
    Kind(target.idx, target.ally)->damageTaken += damage;
    // A blow of zero damage does not take over the kill: if one unit hits for 5 and another then
    // for 0, the first is still credited.
    if (damage > 0) {
        UnitState& u = Unit(target.id);
        u.lastHitBy = thrower.id;
        u.lastHitIdx = thrower.idx;
        u.lastHitAlly = thrower.ally;
    }
}

BattleReport::Figures BattleReport::Totals(bool ally) const {
    Figures t;
    t.ally = ally;
    for (const Figures& f : kinds_) {
        if (f.ally != ally) continue;
        t.fielded += f.fielded;
        t.damageDealt += f.damageDealt;
        t.damageTaken += f.damageTaken;
        t.healingDone += f.healingDone;
        t.kills += f.kills;
    }
    return t;
}

// The strict comparison keeps the earlier kind on a tie. Gives 0 when no kind on that side has
// dealt damage.
int32_t BattleReport::TopDamageIdx(bool ally) const {
    const Figures* top = nullptr;
    for (const Figures& f : kinds_)
        if (f.ally == ally && f.damageDealt > 0 && (!top || f.damageDealt > top->damageDealt)) top = &f;
    return top ? top->idx : 0;
}

std::string BattleReport::ToJson() const {
    auto figures = [](const Figures& f, bool withIdx) {
        nlohmann::ordered_json o;
        if (withIdx) o["idx"] = f.idx;
        o["fielded"] = f.fielded;
        o["damageDealt"] = f.damageDealt;
        o["damageTaken"] = f.damageTaken;
        o["healingDone"] = f.healingDone;
        o["kills"] = f.kills;
        return o;
    };
    nlohmann::ordered_json out;
    out["frames"] = frames_;
    // Counts 60 frames to the second, so 90 frames give 1.5.
    out["seconds"] = static_cast<double>(frames_) / 60.0;
    for (bool ally : {true, false}) {
        nlohmann::ordered_json side;
        nlohmann::ordered_json kinds = nlohmann::ordered_json::array();
        for (const Figures& f : kinds_)
            if (f.ally == ally) kinds.push_back(figures(f, true));
        side["kinds"] = kinds;
        side["totals"] = figures(Totals(ally), false);
        side["topDamageIdx"] = TopDamageIdx(ally);
        out[ally ? "allies" : "enemies"] = side;
    }
    return out.dump();
}
