// The target search index gives the units' and the projectiles' own search results, list order
// included, and the existence query the units' state decision uses, on many random battles.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/simulate_cli.h"
#include "battle/base_projectile.h"
#include "battle/battle_trace.h"
#include "battle/target_search_index.h"
#include "engine/random.h"
#include "engine/time.h"
#include "controller_fixture.h"

namespace {

// A roster of varied units: melee and ranged, reaches, areas, supporters, push back and weight
// (so that units glide off their rows' x), and the stage's enemies spread over the area.
TestContent RandomContent(std::mt19937& rng) {
    TestContent c;
    c.units.clear();
    std::uniform_int_distribution<int> small(0, 4), range(0, 12), area(0, 6), type(0, 9);
    for (int idx = 1; idx <= 8; ++idx) {
        int t = type(rng);
        std::string extra = "\"range\": " + std::to_string(range(rng)) + ", \"area\": " + std::to_string(area(rng)) +
                            ", \"count\": " + std::to_string(1 + small(rng)) +
                            ", \"attackType\": " + std::to_string(t < 4 ? 1 : 0) +
                            ", \"unitType\": " + std::to_string(t == 9 ? 2 : 0) +
                            ", \"moveSpeed\": " + std::to_string(small(rng)) +
                            ", \"attackSpeed\": " + std::to_string(small(rng)) +
                            ", \"pushBack\": " + std::to_string(small(rng)) +
                            ", \"weight\": " + std::to_string(small(rng) / 2) +
                            ", \"vitality\": " + std::to_string(small(rng)) + ", \"support\": 1";
        c.units.push_back({idx, 1, extra});
    }
    // Ranged units need a projectile to attack.
    c.templates = "[";
    for (int idx = 1; idx <= 8; ++idx)
        c.templates += std::string(idx > 1 ? "," : "") + "{\"idx\": " + std::to_string(idx) +
                       ", \"projectile\": {\"moveSpeed\": 0.2, \"spawnOffset\": {\"x\": 0.2, \"y\": 0}, \"explosion\": " +
                       (idx % 2 ? "null" : "{\"attackEndFrame\": 8}") + "}}";
    c.templates += "]";
    std::uniform_int_distribution<int> unit(1, 8), col(0, 4), row(0, 6);
    c.enemies = "[";
    int enemies = 10 + small(rng) * 6;
    for (int i = 0; i < enemies; ++i)
        c.enemies += std::string(i ? "," : "") + "{\"idx\": " + std::to_string(unit(rng)) +
                     ", \"position\": {\"x\": " + std::to_string(0.25 + 0.5 * col(rng)) +
                     ", \"y\": " + std::to_string(0.25 + 0.5 * row(rng)) + "}}";
    c.enemies += "]";
    c.stageCount = 1;
    return c;
}

float Reach(const BaseUnit& u) {
    float r = static_cast<float>(u.unitData.range) * BaseUnit::targetingRangeRatio;
    return r + BaseUnit::targetingRangeOffset;
}

float HalfHeight(const BaseUnit& u) {
    if (u.unitData.attackType == UnitDistanceType::Distance) return 0.25f;
    float h = static_cast<float>(u.unitData.area) * 0.5f;
    return h * 0.5f;
}

const BaseUnit* Except(const BaseUnit& u) { return u.unitData.unitType == UnitType::Supporter ? &u : nullptr; }

// The projectiles in flight, with the two boxes each searches: its contact box and, for an
// exploding one, its burst area.
struct ProjectileBox {
    BaseProjectile* projectile;
    float halfHeight, depth;
};

std::vector<ProjectileBox> ProjectileBoxes(const BattleView& view) {
    std::vector<ProjectileBox> boxes;
    for (auto* list : {&view.allyList, &view.enemyList})
        for (BaseUnit* u : *list) {
            BaseProjectile* p = u->projectileObj;
            if (!p || !p->gameObject()->activeSelf() || !p->owner || !p->targetAllList) continue;
            boxes.push_back({p, 0.2f, 0.2f});
            if (p->explosionObj) {
                float r = static_cast<float>(p->owner->unitData.area) * 0.5f;
                r = r * 0.5f;
                boxes.push_back({p, r, r});
            }
        }
    return boxes;
}

// What a projectile's box search keeps of a box's units: not the thrower, not units already hit.
void DropOwnerAndHit(const BaseProjectile& p, std::vector<BaseUnit*>& units) {
    if (p.owner->unitData.unitType == UnitType::Supporter) std::erase(units, p.owner);
    for (BaseUnit* hit : p.damagedTargets) std::erase(units, hit);
}

std::vector<BaseUnit*> ScanOf(const std::vector<BaseUnit*>& list, const std::vector<engine::GameObject*>& nodes,
                              float x0, float y0, float halfHeight, float reach, bool ally) {
    std::vector<BaseUnit*> scanned;
    for (size_t i = 0; i < std::min(nodes.size(), list.size()); ++i) {
        engine::Vector3 p = nodes[i]->position();
        if (TargetSearchIndex::InBox(p.x, p.y, x0, y0, halfHeight, reach, ally)) scanned.push_back(list[i]);
    }
    return scanned;
}

using Deck = std::vector<UserBattleDataBase::UnitPlaceData>;

Deck RandomDeck(std::mt19937& rng) {
    std::uniform_int_distribution<int> unit(1, 8), col(0, 4), row(0, 6), count(8, 30);
    Deck deck;
    int allies = count(rng);
    for (int i = 0; i < allies; ++i)
        deck.emplace_back(unit(rng), engine::Vector2{0.25f + 0.5f * static_cast<float>(col(rng)),
                                                     0.25f + 0.5f * static_cast<float>(row(rng))});
    return deck;
}

class TargetIndexTest : public MainSceneTest {};

TEST_F(TargetIndexTest, AnswersExactlyAsTheUnitsOwnSearchThroughRandomBattles) {
    std::mt19937 rng(20241);
    int compared = 0, found = 0, projectileCompared = 0, projectileFound = 0;
    for (int battle = 0; battle < 12; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        if (battle > 0) {
            TearDown();
            SetUp();
        }
        TestContent content = RandomContent(rng);
        Record().GetCurPlaceDeck() = RandomDeck(rng);
        Start(content);
        Battle().ButtonPlayBattle();
        TargetSearchIndex allyIndex, enemyIndex;
        for (int frame = 0; frame < 900 && Battle().curBattleStateType == BattleStateType::Play; ++frame) {
            Frames(1);
            allyIndex.Build(Battle().allyList, Battle().allyListTrans);
            enemyIndex.Build(Battle().enemyList, Battle().enemyListTrans);
            for (auto* list : {&Battle().allyList, &Battle().enemyList}) {
                std::vector<BaseUnit*> units = *list;
                for (BaseUnit* u : units) {
                    if (!u->targetAllList) continue;
                    const TargetSearchIndex& index = u->targetAllList == &Battle().allyList ? allyIndex : enemyIndex;
                    std::vector<BaseUnit*> got;
                    ASSERT_TRUE(index.Query(u->curPosition.x, u->curPosition.y, HalfHeight(*u), Reach(*u), u->isAlly, got));
                    bool any = false;
                    ASSERT_TRUE(index.QueryAny(u->curPosition.x, u->curPosition.y, HalfHeight(*u), Reach(*u), u->isAlly,
                                               Except(*u), any));
                    u->FindTargets();  // the rules' search; it only rebuilds the unit's own list
                    if (u->unitData.unitType == UnitType::Supporter) std::erase(got, u);
                    ASSERT_EQ(got, u->curTargetList) << "frame " << frame << ", unit " << u->traceId;
                    ASSERT_EQ(any, !got.empty()) << "frame " << frame << ", unit " << u->traceId;
                    ASSERT_EQ(u->HasTargets(), !got.empty()) << "frame " << frame << ", unit " << u->traceId;
                    ++compared;
                    found += got.empty() ? 0 : 1;
                }
            }
            for (const ProjectileBox& box : ProjectileBoxes(Battle())) {
                BaseProjectile* p = box.projectile;
                const TargetSearchIndex& index = p->targetAllList == &Battle().allyList ? allyIndex : enemyIndex;
                std::vector<BaseUnit*> got;
                ASSERT_TRUE(index.Query(p->curPosition.x, p->ownerPos.y, box.halfHeight, box.depth, p->isAlly, got));
                DropOwnerAndHit(*p, got);
                // The projectile's own searches, by the rules' scan outside the passes.
                bool nonEmpty = box.halfHeight == 0.2f && box.depth == 0.2f ? p->FindTargets() : p->FindExplosionTargets();
                ASSERT_EQ(got, p->curTargetList) << "frame " << frame << ", thrower " << p->owner->traceId;
                ASSERT_EQ(nonEmpty, !got.empty());
                ++projectileCompared;
                projectileFound += got.empty() ? 0 : 1;
            }
        }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_GT(found, compared / 10);  // the boxes were not all empty
    EXPECT_GT(projectileCompared, 1000);
    EXPECT_GT(projectileFound, 20);
}

// The index is built once per pass, when a unit first searches the side that is not walked (or,
// in the projectiles' pass, when a projectile first searches a side); that side must not change
// for the rest of the pass. Checked in the middle of the passes: at every event a unit or a
// projectile reports (state entries, blows, effects, deaths, throws and hits), the controller's
// answers for every unit's box and every projectile's boxes are compared with a scan of the lists
// as they are at that moment.
TEST_F(TargetIndexTest, DuringThePassesTheIndexAgreesWithAScanAtEveryEvent) {
    std::mt19937 rng(777);
    int answered = 0, projectileAnswered = 0;
    for (int battle = 0; battle < 8; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        if (battle > 0) {
            TearDown();
            SetUp();
        }
        TestContent content = RandomContent(rng);
        Record().GetCurPlaceDeck() = RandomDeck(rng);
        Start(content);
        BattleView& view = Battle();
        int mismatches = 0;
        BattleTrace::SetSink([&](const std::string&, const std::string&) {
            for (auto* list : {&view.allyList, &view.enemyList})
                for (BaseUnit* u : *list) {
                    if (!u->targetAllList) continue;
                    std::vector<BaseUnit*> got;
                    if (!view.FindInBox(u->targetAllList, u->curPosition.x, u->curPosition.y, HalfHeight(*u), Reach(*u),
                                        u->isAlly, got))
                        continue;
                    ++answered;
                    std::vector<BaseUnit*> scanned = ScanOf(*u->targetAllList, *u->targetAllListTrans, u->curPosition.x,
                                                            u->curPosition.y, HalfHeight(*u), Reach(*u), u->isAlly);
                    if (got != scanned) ++mismatches;
                    bool any = false;
                    if (!view.AnyInBox(u->targetAllList, u->curPosition.x, u->curPosition.y, HalfHeight(*u), Reach(*u),
                                       u->isAlly, Except(*u), any))
                        ++mismatches;  // answered by FindInBox, so the existence query must answer too
                    std::erase(scanned, Except(*u));
                    if (any != !scanned.empty()) ++mismatches;
                }
            for (const ProjectileBox& box : ProjectileBoxes(view)) {
                BaseProjectile* p = box.projectile;
                std::vector<BaseUnit*> got;
                if (!view.FindInBox(p->targetAllList, p->curPosition.x, p->ownerPos.y, box.halfHeight, box.depth,
                                    p->isAlly, got))
                    continue;
                ++projectileAnswered;
                std::vector<BaseUnit*> scanned = ScanOf(*p->targetAllList, *p->targetAllListTrans, p->curPosition.x,
                                                        p->ownerPos.y, box.halfHeight, box.depth, p->isAlly);
                if (got != scanned) ++mismatches;
            }
        });
        view.ButtonPlayBattle();
        for (int f = 0; f < 1500 && view.curBattleStateType == BattleStateType::Play; ++f) Frames(1);
        BattleTrace::SetSink(nullptr);
        EXPECT_EQ(mismatches, 0);
    }
    EXPECT_GT(answered, 1000);
    EXPECT_GT(projectileAnswered, 100);  // the projectiles' pass answered from the index too
}

TEST(TargetSearchIndexEdges, StrictAndNonStrictEdgesAndFarPositions) {
    engine::Engine::Get().Init(std::make_unique<engine::HeadlessBackend>());
    engine::Scene::Current().BeginBuild();
    std::vector<BaseUnit*> units;
    std::vector<engine::GameObject*> nodes;
    const engine::Vector3 at[] = {{20, 20}, {20.75f, 20}, {20.75f, 20.25f}, {20.75f, 20.2500019f},
                                  {19.25f, 19.75f}, {1e6f, 20}, {20.5f, 1e6f}, {20.5f, 20}};
    for (engine::Vector3 p : at) {
        auto* obj = engine::GameObject::Create("u");
        obj->SetPosition(p);
        units.push_back(obj->AddComponent<BaseUnit>());
        nodes.push_back(obj);
    }
    engine::Scene::Current().EndBuild();
    TargetSearchIndex index;
    index.Build(units, nodes);
    auto query = [&](bool ally) {
        std::vector<BaseUnit*> out;
        EXPECT_TRUE(index.Query(20, 20, 0.25f, 0.75f, ally, out));
        return out;
    };
    // Same x never, the reach itself yes, the half height itself yes, just above it no.
    EXPECT_EQ(query(true), (std::vector<BaseUnit*>{units[1], units[2], units[7]}));
    EXPECT_EQ(query(false), (std::vector<BaseUnit*>{units[4]}));
    std::vector<BaseUnit*> out;
    EXPECT_FALSE(index.Query(20, 1e7f, 0.25f, 0.75f, true, out));  // far off the field: the caller scans
    engine::Engine::Get().Shutdown();
}

// Whole battles with the index and without it give the same output, event by event.
TEST(TargetSearchIndexBattles, SameBattleWithAndWithoutTheIndex) {
    engine::Log::SetQuiet(true);
    // Named per process: test runs of other builds share the temporary folder.
    std::string deckPath =
        (std::filesystem::temp_directory_path() / ("fl-index-deck-" + std::to_string(::getpid()) + ".json")).string();
    std::ofstream(deckPath) << R"([{"idx": 1, "position": {"x": 2.25, "y": 1.75}}, {"idx": 2, "position": {"x": 0.75, "y": 1.75}},
        {"idx": 1, "position": {"x": 2.25, "y": 2.25}}, {"idx": 2, "position": {"x": 0.25, "y": 0.75}}])";
    for (int stage : {1, 5, 9, 14, 20}) {
        SimulateOptions o;
        o.contentDir = std::string(FL_SOURCE_DIR) + "/content";
        o.deckFile = deckPath;
        o.stage = stage;
        o.highestStage = 20;
        o.seed = static_cast<uint32_t>(stage);
        o.trace = true;
        std::ostringstream with, without, err;
        ASSERT_EQ(SimulateCommand(o, with, err), 0) << err.str();
        o.useTargetSearchIndex = false;
        ASSERT_EQ(SimulateCommand(o, without, err), 0) << err.str();
        EXPECT_EQ(with.str(), without.str()) << "stage " << stage;
    }
    std::filesystem::remove(deckPath);
    engine::Log::SetQuiet(false);
}

}  // namespace
