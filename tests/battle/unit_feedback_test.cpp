// Battle feedback reads the fight: a struck unit flashes white for two frames and shows the
// damage, a stunned one wears stars, and a battle that is waiting shows nothing.
#include "battle/battle_feedback.h"
#include "battle/unit_figure_view.h"
#include "unit_scene.h"

class UnitFeedback : public UnitScene {
protected:
    void SetUp() override {
        UnitScene::SetUp();
        feedback = engine::GameObject::Create("Feedback")->AddComponent<BattleFeedback>();
    }
    BattleFeedback* feedback = nullptr;
};

TEST_F(UnitFeedback, AStruckUnitFlashesTwoFramesShowsItsDamageAndAStunnedOneWearsStars) {
    BaseUnitData hitter = Row(1);
    hitter.stun = 3;
    hitter.power = 5;
    Build({hitter, Row(2)});
    BaseUnit* a = Spawn(1, 20, 20, true);
    BaseUnit* target = Spawn(2, 20.5f, 20, false);
    InitAll();
    std::vector<float> flash;
    int64_t firstFrame = FrameNow() + 1;
    for (int i = 0; i < 30; ++i) {
        Frame();
        flash.push_back(target->spriteRenderer->flash);
    }
    auto blows = EventsOf("blow", target, "target");
    ASSERT_FALSE(blows.empty());
    ASSERT_GT(blows.front().fields["damage"].get<int>(), 0);
    size_t hit = static_cast<size_t>(blows.front().frame - firstFrame);
    ASSERT_LT(hit + 2, flash.size());
    EXPECT_EQ(flash[hit], 1.0f);
    EXPECT_EQ(flash[hit + 1], 1.0f);
    EXPECT_EQ(flash[hit + 2], 0.0f);
    EXPECT_EQ(hit > 0 ? flash[hit - 1] : 0.0f, 0.0f);
    EXPECT_GE(feedback->LiveCount(), 1);
    ASSERT_TRUE(target->isStuned);
    engine::GameObject* star = target->gameObject()->Find("StunStar");
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(star->GetComponent<engine::SpriteRenderer>()->enabled());
    (void)a;
}

TEST_F(UnitFeedback, AWaitingBattleShowsNoNumbersWhenPlaySetsHitPoints) {
    Build({Row(1)});
    view->curBattleStateType = BattleStateType::Wait;
    BaseUnit* u = Spawn(1, 20, 20, true);
    Frames(3);
    view->curBattleStateType = BattleStateType::Play;
    u->InitUnit(true);  // hit points jump from the defaults to the unit's own
    Frames(3);
    EXPECT_EQ(feedback->LiveCount(), 0);
    EXPECT_EQ(u->spriteRenderer->flash, 0.0f);
}
