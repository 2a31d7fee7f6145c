// The test actions: animations on a row of units here; the highest-stage action and the restart
// in the real main scene (dev_main_scene_test.cpp).
#include <gtest/gtest.h>

#include "../engine/engine_fixture.h"
#include "devtools/test_modes.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"

using engine::GameObject;

namespace {

engine::Animator* Animated(GameObject* obj) {
    obj->AddComponent<engine::SpriteRenderer>();
    auto* animator = obj->AddComponent<engine::Animator>();
    for (const char* state : {"Idle", "Move", "Attack", "Die"}) animator->AddState(state, {{state}, 12, true});
    return animator;
}

}  // namespace

TEST_F(EngineTest, PlayAniSwitchesEveryDirectChildThatHasAnAnimator) {
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    GameObject* row = GameObject::Create("Row");
    engine::Animator* first = Animated(GameObject::Create("First", row));
    GameObject::Create("Plain", row);
    GameObject* third = GameObject::Create("Third", row);
    engine::Animator* thirdAnim = Animated(third);
    engine::Animator* nested = Animated(GameObject::Create("Nested", third));
    auto* modes = GameObject::Create("TestModes")->AddComponent<TestModes>();
    modes->charListRoot = row;
    scene.EndBuild();
    Frames(1);

    for (const char* state : {"Attack", "Die", "Idle"}) {
        modes->ButtonPlayAni(state);
        EXPECT_EQ(first->currentState(), state);
        EXPECT_EQ(thirdAnim->currentState(), state);
        EXPECT_EQ(nested->currentState(), "");  // below a direct child: not part of the row
    }
}
