#pragma once
// The figures of one battle, counted from the battle's own events (the ones `simulate --trace`
// prints), per unit kind and side: units fielded, damage dealt and taken, healing done, kills.
#include <cstdint>
#include <string>
#include <vector>

class BaseUnit;

class BattleReport {
public:
    struct Figures {
        int32_t idx = 0;  // the kind: its roster idx (0 in totals)
        bool ally = true;
        int32_t fielded = 0;
        int64_t damageDealt = 0;
        int64_t damageTaken = 0;
        int64_t healingDone = 0;
        int32_t kills = 0;
    };

    // A new battle with these lists; `limitXMin`/`limitXMax` are the field's edges (a unit that
    // dies on an edge was not killed by anyone).
    void Begin(const std::vector<BaseUnit*>& allies, const std::vector<BaseUnit*>& enemies, float limitXMin,
               float limitXMax);
    // One event as the trace has it: its name and its fields as a JSON object.
    void OnEvent(const std::string& event, const std::string& fields);
    void End(int64_t frames) { frames_ = frames; }

    bool empty() const { return kinds_.empty(); }
    // Allies' kinds first, each side in the order its kinds first appear in its list.
    const std::vector<Figures>& kinds() const { return kinds_; }
    Figures Totals(bool ally) const;
    // The kind of that side that dealt the most damage (the first such on a tie), 0 when none
    // dealt any.
    int32_t TopDamageIdx(bool ally) const;
    int64_t frames() const { return frames_; }

    // {"frames", "seconds", "kinds": [...], "totals": {"allies", "enemies"}, "topDamage": {...}}
    std::string ToJson() const;

private:
    Figures* Kind(int32_t idx, bool ally);
    struct UnitState {
        int64_t id = 0;
        int64_t lastHitBy = -1;  // trace id of the last thrower whose blow did damage
        int32_t lastHitIdx = 0;
        bool lastHitAlly = true;
    };
    UnitState& Unit(int64_t id);

    std::vector<Figures> kinds_;
    std::vector<UnitState> units_;  // sorted by id
    float limitXMin_ = 0, limitXMax_ = 0;
    int64_t frames_ = 0;
};
