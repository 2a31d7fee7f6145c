#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "battle/base_explosion.h"
#include "battle/base_projectile.h"
#include "battle/battle_view.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace {

// Records, per fixed step, which kind of component ran, by sitting at the same execution order.
struct StepLog {
    std::vector<std::string> calls;
};

template <class Base>
class Probe : public Base {
public:
    FL_COMPONENT(Probe)
    StepLog* log = nullptr;
    std::string label;
    void FixedUpdate() override {
        if (log) log->calls.push_back(label);
    }
};

class BattleViewProbe : public BattleView {
public:
    FL_COMPONENT(BattleViewProbe)
    StepLog* log = nullptr;
    void FixedUpdate() override {
        if (log) log->calls.push_back("battle");
        BattleView::FixedUpdate();
    }
};

using FixedStepOrderTest = EngineTest;

TEST_F(FixedStepOrderTest, BattlePassesThenProjectilesThenExplosionsWhateverTheCreationOrder) {
    StepLog log;
    engine::Scene::Current().BeginBuild();
    // Created in the reverse of the order in which they must run.
    auto* explosion = engine::GameObject::Create("Explosion")->AddComponent<Probe<BaseExplosion>>();
    auto* projectile = engine::GameObject::Create("Projectile")->AddComponent<Probe<BaseProjectile>>();
    auto* battle = engine::GameObject::Create("BattleView")->AddComponent<BattleViewProbe>();
    explosion->log = &log;
    explosion->label = "explosion";
    projectile->log = &log;
    projectile->label = "projectile";
    battle->log = &log;
    battle->curBattleStateType = BattleStateType::Wait;
    engine::Scene::Current().EndBuild();

    Frames(2);  // frame 2 runs the first fixed step
    ASSERT_EQ(log.calls, (std::vector<std::string>{"battle", "projectile", "explosion"}));

    // The scene's pass order, for the real classes: every battle controller first.
    const auto& comps = engine::Scene::Current().components();
    auto pos = [&](const engine::Component* c) { return std::find(comps.begin(), comps.end(), c) - comps.begin(); };
    EXPECT_LT(pos(battle), pos(projectile));
    EXPECT_LT(pos(projectile), pos(explosion));
}

}  // namespace
