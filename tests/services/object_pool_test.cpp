/*
 * Exercises pools of reusable objects, kept under a name, and the component that switches an
 * object off after a wait. Objects join a pool one at a time, are handed out while inactive, and
 * are copied only through the call that allows growth. Each test gets a new pool from SetUp, and
 * frames are stepped by hand so that waits and removals can be checked at an exact frame.
 */
#include "../engine/engine_fixture.h"
#include "engine/game_object.h"
#include "services/object_pool.h"

using engine::GameObject;

class ObjectPoolTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pool = GameObject::Create("ObjectPool")->AddComponent<ObjectPool>();
    }
    ObjectPool* pool = nullptr;
};

TEST_F(ObjectPoolTest, MembersAreNumberedInJoiningOrderAndCopiesContinueTheCount) {
    auto* parent = GameObject::Create("Parent");
    GameObject* members[3];
    // Calls with the same name add to one pool; joining renames the object from "orig" and
    // switches it off.
    for (int i = 0; i < 3; ++i) pool->CreatePool("fx", GameObject::Create("orig", parent));
    for (int i = 0; i < 3; ++i) members[i] = pool->list["fx"][static_cast<size_t>(i)];
    EXPECT_EQ(members[0]->name, "fx - 1");
    EXPECT_EQ(members[2]->name, "fx - 3");
    EXPECT_FALSE(members[0]->activeSelf());
    // Handing an object out also activates it, which is why each call moves on to the next member.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool->GetInactiveObj("fx"), members[i]);
    EXPECT_EQ(pool->GetInactiveObj("fx"), nullptr);  // all active: none, and no growth
    EXPECT_EQ(pool->GetCount("fx"), 3);
    GameObject* grown = pool->GetObjIfEmptyToCreate("fx");
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->name, "fx - 4");
    // The copy is placed under the same parent as the originals, and the count in its name goes on
    // from 3 to 4.
    EXPECT_EQ(grown->parent(), parent);
    EXPECT_TRUE(grown->activeSelf());
    EXPECT_EQ(pool->GetCount("fx"), 4);
}

TEST_F(ObjectPoolTest, UnknownPoolNamesCreateNothing) {
    EXPECT_EQ(pool->GetInactiveObj("none"), nullptr);
    EXPECT_EQ(pool->GetObjIfEmptyToCreate("none"), nullptr);
    EXPECT_FALSE(pool->ContainsKey("none"));
    EXPECT_EQ(pool->GetCount("none"), 0);
    auto* obj = GameObject::Create("keep");
    pool->RemovePoolObject("none", obj);
    // A frame passes first, so that a destruction put off to a later point in the frame would show
    // as well.
    Frames(1);
    EXPECT_TRUE(engine::IsAlive(obj));
    EXPECT_FALSE(pool->ContainsKey("none"));
}

TEST_F(ObjectPoolTest, AutoInactiveRestartsItsWaitOnReactivation) {
    auto* obj = GameObject::Create("fx");
    auto* ai = obj->AddComponent<AutoInactive>();
    EXPECT_FLOAT_EQ(ai->inactiveTime, 0.3f);
    Frames(10);
    obj->SetActive(false);
    obj->SetActive(true);  // within the wait: restarts it
    // Had the first wait gone on, its 18 frames would have ended 8 frames after the reactivation,
    // and the object would already be off here.
    Frames(17);
    EXPECT_TRUE(obj->activeSelf());
    Frames(1);  // 18 frames = 0.3 s after the second activation
    EXPECT_FALSE(obj->activeSelf());
}

TEST_F(ObjectPoolTest, RemovePoolDestroysEveryMember) {
    auto* a = pool->CreatePool("p", GameObject::Create("a"));
    auto* b = pool->CreatePool("p", GameObject::Create("b"));
    pool->RemovePool("p");
    Frames(1);
    EXPECT_FALSE(engine::IsAlive(a));
    EXPECT_FALSE(engine::IsAlive(b));
    EXPECT_FALSE(pool->ContainsKey("p"));
}
