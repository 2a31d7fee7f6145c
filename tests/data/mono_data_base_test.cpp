/*
 * Exercises how a MonoDataBaseOf singleton comes into being, using a small component that counts
 * its ResourceLoad calls. Inst() makes an object when the scene has none and adopts one already
 * placed, while a later duplicate loses its whole object. The load count tells the paths apart: an
 * instance obtained through Inst() has loaded once, one registered by its creation step has not.
 */
#include <gtest/gtest.h>

#include "../engine/engine_fixture.h"
#include "data/mono_data_base.h"
#include "engine/game_object.h"

namespace {

class Holder : public MonoDataBaseOf<Holder> {
public:
    FL_COMPONENT(Holder)
    static constexpr const char* kClassName = "Holder";
    int loads = 0;
    void ResourceLoad() override { ++loads; }
};

using MonoDataBaseTest = EngineTest;

}  // namespace

TEST_F(MonoDataBaseTest, AskingWithNoneInTheSceneMakesOneNamedAfterTheClassAndLoadsItOnce) {
    Holder* h = Holder::Inst();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->gameObject()->name, "Holder");
    EXPECT_EQ(h->gameObject()->parent(), nullptr);
    EXPECT_EQ(Holder::Inst(), h);
    EXPECT_EQ(h->loads, 1);
}

TEST_F(MonoDataBaseTest, AHolderAlreadyInTheSceneIsTakenEvenWhenInactive) {
    engine::GameObject* obj = engine::GameObject::Create("Data");
    obj->SetActive(false);
    Holder* placed = obj->AddComponent<Holder>();
    EXPECT_EQ(Holder::Inst(), placed);
    EXPECT_EQ(placed->loads, 1);
    EXPECT_EQ(engine::Scene::Current().FindPath("Holder"), nullptr);
}

TEST_F(MonoDataBaseTest, ASecondHolderRemovesItsOwnObject) {
    Holder* first = engine::GameObject::Create("First")->AddComponent<Holder>();
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<Holder>();
    // Removal is checked after a frame has run, so it need not be immediate.
    Frames(1);
    EXPECT_FALSE(engine::IsAlive(second));
    EXPECT_EQ(Holder::Inst(), first);
    EXPECT_EQ(first->loads, 0) << "registered by its creation step, not loaded";
}
