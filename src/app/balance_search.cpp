/*
 * Searches for an army that beats one stage by fighting real battles through a BattleRunner, and
 * reports the results as a StageProof. The stage's enemies are first reduced to one summary per
 * row. A Plan holding row weights, stat choices and excluded kinds is then turned into an army by
 * a greedy fill that relies on cheap estimates, and one seeded battle judges that army. Run keeps
 * the best trial, retries its plan on less and less budget to find the lean army, and finally
 * fills the same plan with the cheapest units. Limits and kinds belong to the plan applied last,
 * so a plan must be applied before they are read.
 */
#include "app/balance_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <random>
#include <set>

#include "battle/base_unit.h"
#include "battle/unit_templates.h"
#include "data/game_data_base.h"
#include "stattree/stat_tree_container.h"

namespace {

constexpr int kRows = 7;
// Where an enemy breaks through (the field's left edge).
constexpr float kLimitXMin = 14.5f;
constexpr float kCell = 0.5f;
// Seconds of fighting over which healing, regeneration and life drain add up, for the estimate.
constexpr double kFightSeconds = 20;
// Hill-climbing steps at the full budget; steps of the budget share walked down for the lean army.
constexpr int kImproveSteps = 10;
// With kLeanSteps at 10, the shares tried run 0.92, 0.84 and so on down to 0.20 of the budget.
constexpr double kLeanStep = 0.08;
// A win keeping this share of the army's hit points ends the search at the full budget.
constexpr double kGoodMargin = 0.6;
constexpr int kLeanSteps = 10;
// Two halvings narrow the 0.08 gap between the last win and the first loss to 0.02 of the budget.
constexpr int kLeanRefineSteps = 2;

float CellCentre(int cell) { return kCell * static_cast<float>(cell) + kCell * 0.5f; }

// A height of 1.3 gives floor(2.6), so row 2. The clamp puts positions outside the field into row
// 0 or 6, which keeps the result usable as an index into arrays of kRows.
int RowOf(float y) { return std::clamp(static_cast<int>(std::floor(y / kCell)), 0, kRows - 1); }

// What one row of enemies throws at a unit, and what it wears: hit-point weighted averages.
struct LaneFoes {
    int count = 0;
    double hp = 0;
    double power = 0;  // (sum of effective hit points) x (sum of damage per second)
    double hardness = 0, magicCoat = 0, meleeDodge = 0, projectileDodge = 0;
    double weight = 0, endure = 0, penetrate = 0, accuracy = 0;
    double physicalShare = 1;  // of their damage
    double meleeShare = 1;     // of their attacks
};

struct Estimate {
    double hp = 0;   // effective hit points against the lane, healing counted in
    double dps = 0;  // damage per second against the lane
};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The unit's worth against one lane of foes, from the stat rules with the fight's details
// (walking, timing, who hits whom) left out.
Estimate EstimateUnit(const BaseUnitData& u, const LaneFoes& foes) {
    // Cost and grade scale damage and hit points alike: a unit of cost 3 gets a factor of 1.3
    // before its grade bonus.
    const double scale = (1 + 0.1 * u.cost) * (1 + BaseUnit::gradeBonusRatio * static_cast<int32_t>(u.grade));
    const double damage = (u.power * BaseUnit::powerCostBonus + BaseUnit::powerBase) * scale;
    double hp = (u.vitality * BaseUnit::vitalityCostBonus + BaseUnit::vitalityBase) * scale;
    if (u.scaleType == UnitScaleType::Middle) hp *= 1.4;
    if (u.scaleType == UnitScaleType::Big) hp *= 1.8;
    const double rate = (u.attackSpeed * BaseUnit::attackSpeedRatio + BaseUnit::attackSpeedOffset) /
                        BaseUnit::attackAllowTime;
    const bool melee = u.attackType == UnitDistanceType::Melee;

    // Defence margins, theirs against our blows and ours against theirs.
    double theirDefence = (u.damageType == UnitDamageType::Physics ? foes.hardness : foes.magicCoat) - u.penetrate;
    // Only defence left after penetration reduces the blow, and at least 5% of the damage gets
    // through. Surplus penetration gives no bonus, since the factor stays at 1.
    double hitFactor = theirDefence > 0 ? std::max(0.05, 1 - BaseUnit::defenceRatio * theirDefence) : 1;
    double theirDodge = (melee ? foes.meleeDodge : foes.projectileDodge) - u.accuracy;
    hitFactor *= 1 - std::min(0.95, Clamp01(theirDodge * BaseUnit::dodgeRatio / 100));
    double controls = 1;
    // Stun, push-back and slow count only by the points that exceed the foes' resistance, each as
    // a percentage on top of the damage. Stun 5 against endure 3 adds 0.3.
    if (u.stun - foes.endure > 0) controls += 0.15 * (u.stun - foes.endure);
    if (u.pushBack - foes.weight > 0) controls += 0.1 * (u.pushBack - foes.weight);
    // The remaining defence, with negative values cut to 0, is the resistance that both slow and
    // weaponBreak have to exceed.
    double margin = std::max(0.0, theirDefence);
    if (u.slow - margin > 0) controls += 0.05 * (u.slow - margin);
    // A unit cannot hit more targets than the lane holds, and each target after the first counts
    // 60%. A count of 3 against 2 foes gives 2 targets and a spread of 1.6.
    double targets = std::min<double>(std::max(1, u.count), std::max(1, foes.count));
    double spread = 1 + (targets - 1) * 0.6;

    // The share of incoming damage that gets through our armour, mixed by how much of the foes'
    // damage is physical. Each part has a floor of 0.1.
    double taken = foes.physicalShare * std::max(0.1, 1 - BaseUnit::defenceRatio * std::max(0.0, u.hardness - foes.penetrate)) +
                   (1 - foes.physicalShare) *
                       std::max(0.1, 1 - BaseUnit::defenceRatio * std::max(0.0, u.magicCoat - foes.penetrate));
    double dodged = foes.meleeShare * Clamp01((u.meleeDodge - foes.accuracy) * BaseUnit::dodgeRatio / 100) +
                    (1 - foes.meleeShare) * Clamp01((u.projectileDodge - foes.accuracy) * BaseUnit::dodgeRatio / 100);
    // Dodge can remove at most 90%, so together with the armour floors the value stays above zero
    // for the division into effective hit points below.
    taken *= 1 - std::min(0.9, dodged);
    if (u.weaponBreak - margin > 0) taken /= 1 + 0.05 * (u.weaponBreak - margin);

    Estimate e;
    e.hp = hp / taken + u.hpRegen * BaseUnit::hpRegenRatio * hp * (kFightSeconds / BaseUnit::hpRegenTime);
    if (u.unitType == UnitType::Supporter) {
        // Heals instead of striking: its worth is hit points kept on its lane.
        double heal = damage * (1 + BaseUnit::supportBonusRatio * u.support) * rate * spread;
        // A healer's own hit points count half, and what it heals over kFightSeconds is added. Its
        // damage is 0, so the fill finds it worthwhile mainly in a lane that already has damage
        // dealers.
        e.hp = e.hp * 0.5 + heal * kFightSeconds;
        e.dps = 0;
        return e;
    }
    e.dps = damage * hitFactor * rate * spread * controls;
    // The damage figure already contains the spread over several targets; dividing by it counts
    // life drain for one target only.
    e.hp += u.vampire * BaseUnit::vampireRatio * e.dps * kFightSeconds / spread;
    return e;
}

// One kind the player may place, as it would fight (stat-tree bonuses included).
struct Kind {
    const BaseUnitData* roster = nullptr;  // the roster row (for idx, cost, scale)
    BaseUnitData boosted;                  // with the bonuses
    engine::Vector2 box;
};

// The kind pointer refers to an element of the search's kinds_, which ApplyChoices clears and
// refills. A placed army is therefore usable only until the next plan is applied.
struct Placed {
    const Kind* kind = nullptr;
    int col = 0, row = 0;
};

// Compares box centres on both axes with half the summed sizes. The comparison is strict, so boxes
// that just touch do not overlap: two boxes 0.5 wide fit in neighbouring cells. Boxes are checked
// against each other, not against the borders of the area.
bool Overlaps(const std::vector<Placed>& army, engine::Vector2 box, int col, int row) {
    const float x = CellCentre(col), y = CellCentre(row);
    for (const Placed& p : army) {
        if (std::fabs(CellCentre(p.col) - x) < (p.kind->box.x + box.x) * 0.5f &&
            std::fabs(CellCentre(p.row) - y) < (p.kind->box.y + box.y) * 0.5f)
            return true;
    }
    return false;
}

// Melee in front (the right of the area, nearest the foe), ranged units and healers behind.
int FindCell(const std::vector<Placed>& army, const Kind& k, int row, int columns) {
    const bool front = k.boosted.attackType == UnitDistanceType::Melee && k.boosted.unitType != UnitType::Supporter;
    // Tries the columns of this one row from the preferred end and returns the first free one, or
    // -1 when none fits. A tall unit placed in a neighbouring row can block cells here too.
    for (int i = 0; i < columns; ++i) {
        int col = front ? columns - 1 - i : i;
        if (!Overlaps(army, k.box, col, row)) return col;
    }
    return -1;
}

// What a search step changes: the lanes' shares of the provisions, kinds left out, stat choices.
struct Plan {
    // How the greedy fill values a unit: hit points counted tankWeight times, worth divided by
    // cost to the power costPower (above 1, more and cheaper units).
    double tankWeight = 1;
    double costPower = 1;
    // One weight per row; a lane's share is its weight divided by the sum over lanes that hold
    // foes, so only the ratios matter.
    std::vector<double> weights = std::vector<double>(kRows, 0.0);
    // Honoured by Fill::Best only; the cheapest fill may still use these kinds.
    std::set<int32_t> excluded;
    std::map<int32_t, int32_t> choices;  // row idx -> 1-based option
};

enum class Fill { Best, Cheapest };

class StageSearch {
public:
    // Collects what stays fixed for the stage: the enemies with their rows, and the stat rows open
    // at this stage. Throws BattleRunError when the stage or the roster row of an enemy is
    // missing. The runner and its tables are held by reference and must outlive the search. Mixing
    // the stage into the generator's seed gives different stages different mutation sequences
    // under one seed.
    StageSearch(BattleRunner& runner, int32_t stage, uint32_t seed)
        : runner_(runner), tables_(runner.tables()), stage_(stage), seed_(seed), rng_(seed * 7919u + stage) {
        proof_.stage = stage;
        proof_.highestStage = stage;
        proof_.seed = seed;
        const StageData* data = nullptr;
        for (const StageData& s : tables_.stageDatas->lists)
            if (s.idx == stage) {
                data = &s;
                break;
            }
        if (!data) throw BattleRunError(fmt::format("balance: there is no stage {}", stage));
        for (const auto& e : data->enemyDatas) {
            const BaseUnitData* row = tables_.FindUnitDataOfIdx(e.idx);
            if (!row) throw BattleRunError(fmt::format("balance: stage {}: enemy unit {} has no roster row", stage, e.idx));
            // Kept in the stage's own order, because Evaluate pairs these entries with the
            // battle's enemy outcomes by index.
            enemies_.push_back({row, RowOf(e.position.y)});
            proof_.enemyCost += row->cost;
        }
        proof_.enemyCount = static_cast<int32_t>(enemies_.size());
        for (const StatTreeData& r : tables_.statTreeDatas->lists)
            if (r.requiredHighestStageNum <= stage && !r.bonusStatDatas.empty()) statRows_.push_back(&r);
        // Must come after enemies_ is filled, since the lane summaries are computed from it.
        MeasureLanes();
    }

    StageProof Run() {
        auto start = std::chrono::steady_clock::now();
        Plan plan;
        // Power is a product of hit points and damage, so the root brings it back to a linear
        // scale: powers 400 and 100 give weights 20 and 10, a split of two thirds to one third.
        // Rows without foes get 0.
        for (int r = 0; r < kRows; ++r) plan.weights[r] = lanes_[r].count ? std::sqrt(lanes_[r].power) + 1e-6 : 0;
        for (const StatTreeData* row : statRows_) plan.choices[row->idx] = PreferredOption(*row);

        // A few doctrines to start from: balanced, tanks, damage, and many cheaper units.
        Trial best = Evaluate(plan, 1.0, Fill::Best);
        for (auto [tank, price] : {std::pair{2.5, 1.0}, std::pair{0.4, 1.0}, std::pair{1.0, 1.6}}) {
            if (best.army.result == "win" && best.army.margin >= kGoodMargin) break;
            Plan p = plan;
            p.tankWeight = tank;
            p.costPower = price;
            Trial t = Evaluate(p, 1.0, Fill::Best);
            // The strict comparison keeps the earlier trial on a tie, so a change has to improve
            // the score to be taken.
            if (Score(t.army) > Score(best.army)) best = std::move(t);
        }
        for (int step = 0; step < kImproveSteps; ++step) {
            if (best.army.result == "win" && best.army.margin >= kGoodMargin) break;
            // Each step starts from the best trial so far, not from the last one tried, so a
            // rejected mutation leaves no trace in the plan.
            Trial next = Evaluate(Mutate(best), 1.0, Fill::Best);
            if (Score(next.army) > Score(best.army)) best = std::move(next);
        }
        proof_.best = best.army;
        // The last trial may have been a rejected one with other stat choices, which would leave
        // its limits in limits_. Applying the best plan again makes the reported limits match the
        // reported army.
        ApplyChoices(best.plan);
        proof_.limits = limits_;
        proof_.statChoices.assign(best.plan.choices.begin(), best.plan.choices.end());

        // Stands when no win was found: such a stage counts as needing the full budget, and its
        // lean army stays at the defaults.
        proof_.difficulty = 1;
        if (best.army.result == "win") {
            // The least provisions from which this plan wins at every larger share tried: walk the
            // budget down until the first loss.
            proof_.lean = best.army;
            double won = 1, lost = 0;
            for (int step = 1; step <= kLeanSteps; ++step) {
                double share = 1.0 - kLeanStep * step;
                Trial t = Evaluate(best.plan, share, Fill::Best);
                if (t.army.result != "win") {
                    lost = share;
                    break;
                }
                won = share;
                if (t.army.cost <= proof_.lean.cost) proof_.lean = t.army;
            }
            // Then halve the last step twice between the last win and the first loss.
            for (int step = 0; step < kLeanRefineSteps && lost > 0; ++step) {
                // Example: a win at 0.60 and a loss at 0.52 lead to a try at 0.56; if that wins,
                // the next is 0.54. The loop is skipped when the walk down met no loss, as lost is
                // then still 0.
                double share = (won + lost) / 2;
                Trial t = Evaluate(best.plan, share, Fill::Best);
                if (t.army.result != "win") {
                    lost = share;
                    continue;
                }
                won = share;
                // Costs are compared because a share only caps the spending; two shares can yield
                // armies of equal cost, and the later one is then kept.
                if (t.army.cost <= proof_.lean.cost) proof_.lean = t.army;
            }
            // A lean army costing 420 out of a budget of 600 gives 0.7. The divisor is the whole
            // budget, not the share tried, and limits_ still fits because each lean trial used the
            // same plan.
            proof_.difficulty = limits_.budget > 0 ? static_cast<double>(proof_.lean.cost) / limits_.budget : 1;
        }
        // Uses the winning plan's row weights and stat choices, so only the selection of units
        // differs from the best army.
        proof_.spam = Evaluate(best.plan, 1.0, Fill::Cheapest).army;
        proof_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return proof_;
    }

private:
    struct Enemy {
        const BaseUnitData* row;
        int lane;
    };
    struct Trial {
        Plan plan;
        ProvenArmy army;
        std::vector<double> allyLaneShare = std::vector<double>(kRows, -1.0);   // -1: nobody there
        std::vector<double> enemyLaneShare = std::vector<double>(kRows, -1.0);
    };

    // Wins score 1 plus the hit points kept, anything else minus the share the enemies have left.
    // Any win thus outranks any loss, and among losses the one that hurt the foes more leads.
    static double Score(const ProvenArmy& a) { return a.result == "win" ? 1 + a.margin : -a.enemyShare; }

    void MeasureLanes() {
        // Enemies are rated against an empty lane with no defences, since the player's army is not
        // known yet. Its count of 0 also limits each enemy to one target in the estimate.
        LaneFoes neutral;
        for (int r = 0; r < kRows; ++r) {
            LaneFoes& l = lanes_[r];
            double sumHp = 0, sumDps = 0, physical = 0, meleeAttacks = 0, attacks = 0;
            for (const Enemy& e : enemies_) {
                if (e.lane != r) continue;
                const BaseUnitData& u = *e.row;
                Estimate est = EstimateUnit(u, neutral);
                // Averages are weighted by effective hit points, so sturdy foes shape the lane
                // more: hardness 2 on 300 points and 6 on 100 points average to 3.
                double w = est.hp;
                ++l.count;
                sumHp += est.hp;
                sumDps += est.dps;
                l.hardness += w * u.hardness;
                l.magicCoat += w * u.magicCoat;
                l.meleeDodge += w * u.meleeDodge;
                l.projectileDodge += w * u.projectileDodge;
                l.weight += w * u.weight;
                l.endure += w * u.endure;
                l.penetrate += w * u.penetrate;
                l.accuracy += w * u.accuracy;
                if (u.damageType == UnitDamageType::Physics) physical += est.dps;
                if (u.attackType == UnitDistanceType::Melee) meleeAttacks += est.dps;
                attacks += est.dps;
            }
            // An empty lane keeps its defaults and skips the division by sumHp, which would be
            // zero.
            if (l.count == 0) continue;
            for (double* f : {&l.hardness, &l.magicCoat, &l.meleeDodge, &l.projectileDodge, &l.weight, &l.endure,
                              &l.penetrate, &l.accuracy})
                *f /= sumHp;
            l.hp = sumHp;
            l.physicalShare = attacks > 0 ? physical / attacks : 1;
            l.meleeShare = attacks > 0 ? meleeAttacks / attacks : 1;
            // The floor of 1 keeps the power above zero in a lane of healers alone; Build divides
            // by it when it ranks the weakest lanes.
            l.power = sumHp * std::max(sumDps, 1.0);
        }
    }

    // A player's first pick in a row: more provisions first, then raw strength.
    static int32_t PreferredOption(const StatTreeData& row) {
        auto rank = [](StatTreeDataType t) {
            switch (t) {
                case StatTreeDataType::provisionsMax: return 10;
                case StatTreeDataType::power: return 9;
                case StatTreeDataType::vitality: return 8;
                case StatTreeDataType::attackSpeed: return 7;
                case StatTreeDataType::placeableUnitMaxCount: return 6;
                case StatTreeDataType::physicsPower: return 5;
                case StatTreeDataType::magicPower: return 5;
                case StatTreeDataType::hardness: return 4;
                case StatTreeDataType::magicCoat: return 4;
                case StatTreeDataType::hpRegen: return 3;
                default: return 1;
            }
        };
        // Options are numbered from 1, hence the shifts by one. The strict comparison lets the
        // first listed option win among equal ranks, such as physicsPower and magicPower. Rows
        // without options were dropped in the constructor, so the first one exists.
        int32_t best = 1;
        for (size_t i = 0; i < row.bonusStatDatas.size(); ++i)
            if (rank(row.bonusStatDatas[i].statType) > rank(row.bonusStatDatas[best - 1].statType))
                best = static_cast<int32_t>(i) + 1;
        return best;
    }

    // The limits and the kinds the player has with these choices.
    void ApplyChoices(const Plan& plan) {
        StatTreeContainer bonus;
        for (const StatTreeData* row : statRows_) {
            auto it = plan.choices.find(row->idx);
            // A row without a choice, or with one below 1, adds no bonus.
            if (it == plan.choices.end() || it->second < 1) continue;
            const StatData& option = row->bonusStatDatas[static_cast<size_t>(it->second - 1)];
            bonus.Add(option.statType, option.point);
        }
        const int32_t h = stage_;
        // At stage 25, before bonuses, this gives 6 columns, 750 provisions and 14 units per kind.
        // The formulas have to agree with the game's own placement limits: Evaluate compares them
        // after each battle and throws on a difference.
        limits_.columns = 5 + (h >= 20 ? 1 : 0) + (h >= 60 ? 1 : 0) + bonus.placeSpace;
        limits_.budget = 500 + 10 * h + bonus.provisionsMax;
        limits_.cap = 14 + bonus.placeableUnitMaxCount;
        // Ends the validity of Placed entries built from the earlier kinds.
        kinds_.clear();
        for (const BaseUnitData& u : tables_.unitDatas) {
            if (u.idx < 1 || u.availableHighestStage > h) continue;
            Kind k;
            k.roster = &u;
            // Bonuses go onto a copy, so the shared roster row keeps its base values for later
            // plans.
            k.boosted = u.DeepCopy();
            bonus.ApplyTo(k.boosted);
            k.box = UnitBoxSize(u.scaleType);
            kinds_.push_back(k);
        }
    }

    struct LaneState {
        // Running totals of the units placed in one lane, with hit points already multiplied by
        // the plan's tankWeight.
        double hp = 0, dps = 0;
    };

    // Adds the best (or cheapest) kind that fits to lane `row`; false when none does.
    bool AddOne(std::vector<Placed>& army, std::map<int32_t, int>& counts, int row, int32_t& left, Fill fill,
                const Plan& plan, LaneState& lane) {
        const Kind* pick = nullptr;
        int pickCol = -1;
        double pickGain = 0;
        Estimate pickEst;
        for (const Kind& k : kinds_) {
            if (plan.excluded.count(k.roster->idx) && fill == Fill::Best) continue;
            // The cap counts a kind over the whole army, not per lane, which is why the counts are
            // shared between calls.
            if (k.roster->cost > left || counts[k.roster->idx] >= limits_.cap) continue;
            Estimate est = EstimateUnit(k.boosted, lanes_[row]);
            double gain;
            if (fill == Fill::Cheapest) {
                // Negated so that the lowest cost has the greatest gain.
                gain = -static_cast<double>(k.roster->cost);
            } else {
                // The gain is the growth of hit points times damage, so a lane profits most from
                // whichever it lacks. With 100 and 10 in place, a unit of 50 and 5 raises 1000 to
                // 2250, a gain of 1250 before dividing by price.
                double before = lane.hp * lane.dps;
                double after = (lane.hp + est.hp * plan.tankWeight) * (lane.dps + est.dps);
                // At a costPower of 1.6 a unit of cost 4 is divided by about 9.2 instead of 4,
                // which pushes the choice towards cheaper units.
                double price = std::pow(std::max(1, k.roster->cost), plan.costPower);
                gain = (after - before) / price;
                // A lane that cannot hurt anything is worth nothing, however many hit points it holds.
                if (lane.dps + est.dps <= 0) gain = est.hp * 1e-9 / price;
            }
            // The first kind that fits is accepted whatever its gain, which matters because
            // cheapest-fill gains are negative. On a tie the earlier kind in the roster stays.
            if (pick && gain <= pickGain) continue;
            int col = FindCell(army, k, row, limits_.columns);
            if (col < 0) continue;
            pick = &k;
            pickCol = col;
            pickGain = gain;
            pickEst = est;
        }
        if (!pick) return false;
        army.push_back({pick, pickCol, row});
        ++counts[pick->roster->idx];
        left -= pick->roster->cost;
        lane.hp += pickEst.hp * plan.tankWeight;
        lane.dps += pickEst.dps;
        return true;
    }

    std::vector<Placed> Build(const Plan& plan, double share, Fill fill) {
        // Comes first because the budget, columns, cap and kinds used below all depend on the
        // plan's stat choices.
        ApplyChoices(plan);
        const int32_t budget = static_cast<int32_t>(std::floor(share * limits_.budget));
        double total = 0;
        for (int r = 0; r < kRows; ++r)
            if (lanes_[r].count) total += plan.weights[r];
        std::vector<int> order;
        for (int r = 0; r < kRows; ++r)
            if (lanes_[r].count) order.push_back(r);
        // Heavier lanes are filled first and so get first use of the cells and of the per-kind
        // cap. Equal weights keep their row order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return plan.weights[a] > plan.weights[b]; });

        std::vector<Placed> army;
        std::map<int32_t, int> counts;
        std::vector<LaneState> state(kRows);
        int32_t spent = 0;
        for (int r : order) {
            // With 600 provisions and weights 20 and 10 the lanes get 400 and 200. Rounding down
            // leaves remainders for the second pass.
            int32_t left = total > 0 ? static_cast<int32_t>(std::floor(budget * plan.weights[r] / total)) : 0;
            left = std::min(left, budget - spent);
            int32_t before = left;
            while (AddOne(army, counts, r, left, fill, plan, state[r])) {
            }
            spent += before - left;
        }
        // What the lanes' shares left over goes to the lanes weakest against their foes.
        for (bool added = true; added && spent < budget;) {
            added = false;
            // Starts from the weight order, so lanes of equal strength ratio are tried with the
            // heavier one first.
            std::vector<int> weakest = order;
            std::stable_sort(weakest.begin(), weakest.end(), [&](int a, int b) {
                return state[a].hp * state[a].dps / lanes_[a].power < state[b].hp * state[b].dps / lanes_[b].power;
            });
            // Only one unit is added per pass, then the lanes are ranked again, as that unit may
            // have changed which is weakest. When the weakest cannot take one the next is tried,
            // and a pass that adds nothing ends the fill.
            for (int r : weakest) {
                int32_t left = budget - spent;
                if (AddOne(army, counts, r, left, fill, plan, state[r])) {
                    spent = budget - left;
                    added = true;
                    break;
                }
            }
        }
        return army;
    }

    // Builds the plan's army at a share of the budget and fights one battle with the fixed seed,
    // so trials differ by army and choices rather than by luck. The result carries the plan along
    // for Mutate to start from.
    Trial Evaluate(const Plan& plan, double share, Fill fill) {
        Trial t;
        t.plan = plan;
        std::vector<Placed> army = Build(plan, share, fill);
        std::vector<int> allyRows;
        for (const Placed& p : army) {
            t.army.deck.push_back({p.kind->roster->idx, CellCentre(p.col), CellCentre(p.row)});
            t.army.cost += p.kind->roster->cost;
            // Same order as the deck, so that LaneShares can match the outcomes to rows by index.
            allyRows.push_back(p.row);
        }
        // Without units no battle is run or counted. The enemy share of 1 gives a score of -1, the
        // lowest, and the lane shares stay at -1.
        if (army.empty()) {
            t.army.result = "loss";
            t.army.enemyShare = 1;
            return t;
        }
        BattleSetup setup;
        setup.stage = stage_;
        setup.highestStage = stage_;
        setup.deck = t.army.deck;
        setup.statChoices.assign(plan.choices.begin(), plan.choices.end());
        setup.seed = seed_;
        BattleOutcome o = runner_.Run(setup);
        ++proof_.battles;
        // The army must be one the placement panel accepts as the player's.
        if (o.placement.placeSpace != limits_.columns || o.placement.maxProvisions != limits_.budget ||
            o.placement.usedProvisions != t.army.cost || t.army.cost > limits_.budget ||
            o.placement.maxPerUnit != limits_.cap)
            throw BattleRunError(fmt::format(
                "balance: stage {}: the game's placement limits (columns {}, provisions {}/{}, {} per unit) differ "
                "from the search's (columns {}, provisions {}/{}, {} per unit)",
                stage_, o.placement.placeSpace, o.placement.usedProvisions, o.placement.maxProvisions,
                o.placement.maxPerUnit, limits_.columns, t.army.cost, limits_.budget, limits_.cap));
        t.army.result = o.result;
        t.army.frames = o.frames;
        t.army.margin = BattleOutcome::HpShare(o.allies);
        t.army.enemyShare = BattleOutcome::HpShare(o.enemies);
        LaneShares(o.allies, allyRows, t.allyLaneShare, false);
        std::vector<int> enemyRows;
        for (const Enemy& e : enemies_) enemyRows.push_back(e.lane);
        LaneShares(o.enemies, enemyRows, t.enemyLaneShare, true);
        if (t.army.result != "win") {
            // A breakthrough loses with the foes' hit points mostly intact, whatever the edge took.
            double hp = 0, maxHp = 0;
            for (const BattleUnitOutcome& e : o.enemies) {
                hp += BrokeThrough(e) ? e.maxHp : std::max(0, e.hp);
                maxHp += e.maxHp;
            }
            t.army.enemyShare = maxHp > 0 ? hp / maxHp : 0;
        }
        return t;
    }

    // An enemy that reached the left edge broke through: its row counts as lost in full, though
    // the edge took its hit points.
    static bool BrokeThrough(const BattleUnitOutcome& enemy) { return enemy.x <= kLimitXMin; }

    // Writes the share of hit points left per row. Rows without units keep the -1 set by Trial,
    // which Mutate tells apart from a lane that was wiped out at 0.
    static void LaneShares(const std::vector<BattleUnitOutcome>& units, const std::vector<int>& rows,
                           std::vector<double>& out, bool enemies) {
        std::vector<double> hp(kRows, 0), maxHp(kRows, 0);
        for (size_t i = 0; i < units.size() && i < rows.size(); ++i) {
            hp[rows[i]] += enemies && BrokeThrough(units[i]) ? units[i].maxHp : std::max(0, units[i].hp);
            maxHp[rows[i]] += units[i].maxHp;
        }
        for (int r = 0; r < kRows; ++r)
            if (maxHp[r] > 0) out[r] = hp[r] / maxHp[r];
    }

    // Returns a changed copy of the trial's plan. Half of the rolls shift lane weights, a fifth
    // change a stat choice, 15% exclude a kind, and the rest lift an exclusion or jitter the fill
    // values or one weight. A branch whose data is empty passes its roll on to the next.
    Plan Mutate(const Trial& from) {
        Plan p = from.plan;
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const bool won = from.army.result == "win";
        double roll = unit(rng_);
        if (roll < 0.5) {
            // Provisions towards the lanes that fell (or held worst).
            double mean = 0;
            int lanes = 0;
            for (int r = 0; r < kRows; ++r)
                if (lanes_[r].count && from.allyLaneShare[r] >= 0) {
                    mean += from.allyLaneShare[r];
                    ++lanes;
                }
            mean = lanes ? mean / lanes : 0;
            for (int r = 0; r < kRows; ++r) {
                if (!lanes_[r].count) continue;
                double foes = std::max(0.0, from.enemyLaneShare[r]);
                double ours = std::max(0.0, from.allyLaneShare[r]);
                // After a loss, a lane with 0.8 of its foes left and none of ours gets a factor of
                // 2.2. After a win, a lane at 0.2 where the mean is 0.6 gets 1.2, which evens out
                // the losses.
                double factor = won ? 1 + 0.5 * (mean - ours) : 1 + 1.5 * foes - 0.3 * ours;
                p.weights[r] *= std::clamp(factor, 0.5, 2.5);
            }
        } else if (roll < 0.7 && !statRows_.empty()) {
            const StatTreeData* row = statRows_[std::uniform_int_distribution<size_t>(0, statRows_.size() - 1)(rng_)];
            int32_t options = static_cast<int32_t>(row->bonusStatDatas.size());
            if (options > 1) {
                int32_t current = p.choices[row->idx];
                // Draws among the other options and steps over the current one: with three options
                // and 2 in use, a draw of 1 stays 1 and a draw of 2 becomes 3. The choice thus
                // really changes, with equal chances.
                int32_t next = std::uniform_int_distribution<int32_t>(1, options - 1)(rng_);
                p.choices[row->idx] = next >= current ? next + 1 : next;
            }
        } else if (roll < 0.85 && !from.army.deck.empty()) {
            // Leave out one kind of the army, so the lanes try the next best.
            const auto& e = from.army.deck[std::uniform_int_distribution<size_t>(0, from.army.deck.size() - 1)(rng_)];
            // The draw is over deck entries, so a kind placed many times is more likely to be left
            // out.
            p.excluded.insert(e.idx);
        } else {
            std::vector<int> rows;
            for (int r = 0; r < kRows; ++r)
                if (lanes_[r].count) rows.push_back(r);
            if (!p.excluded.empty() && unit(rng_) < 0.5) {
                auto it = p.excluded.begin();
                std::advance(it, std::uniform_int_distribution<size_t>(0, p.excluded.size() - 1)(rng_));
                p.excluded.erase(it);
            } else if (unit(rng_) < 0.5) {
                // Multiplying by the exponential of a normal draw keeps the weight positive and
                // makes growth and shrinkage equally likely: draws of 0.5 and -0.5 give factors of
                // about 1.65 and 0.61.
                p.tankWeight *= std::exp(std::normal_distribution<double>(0.0, 0.5)(rng_));
                p.costPower = std::clamp(p.costPower + std::normal_distribution<double>(0.0, 0.25)(rng_), 0.6, 2.0);
            } else if (!rows.empty()) {
                int r = rows[std::uniform_int_distribution<size_t>(0, rows.size() - 1)(rng_)];
                p.weights[r] *= std::exp(std::normal_distribution<double>(0.0, 0.4)(rng_));
            }
        }
        return p;
    }

    BattleRunner& runner_;
    GameDataBase& tables_;
    int32_t stage_;
    uint32_t seed_;
    // Drawn from by Mutate only; adding or reordering draws there changes the whole later course
    // of the search for a given seed.
    std::mt19937 rng_;
    StageProof proof_;
    std::vector<Enemy> enemies_;
    LaneFoes lanes_[kRows];
    std::vector<const StatTreeData*> statRows_;
    // Set by ApplyChoices, like kinds_, and valid for the plan applied last.
    ArmyLimits limits_;
    std::vector<Kind> kinds_;
};

}  // namespace

// Each call builds a fresh search, so no state carries over between stages except what the runner
// itself holds. A BattleRunError from the constructor or a trial passes through to the caller.
StageProof ProveStage(BattleRunner& runner, int32_t stage, uint32_t seed) {
    StageSearch search(runner, stage, seed);
    return search.Run();
}
