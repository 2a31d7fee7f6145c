// The camera that follows the fight: where the front is, easing there within the mover's clamp,
// a drag taking over for three seconds, the setting that turns it off, and the markers of units
// out of view. It reads the battle and changes nothing of it.
#include <memory>
#include <string>
#include <vector>

#include "battle/camera_follower.h"
#include "battle/camera_mover.h"
#include "controller_fixture.h"
#include "engine/camera.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "player/battle_preferences.h"
#include "player/user_info_data_base.h"

namespace {

// Units of their own, outside any scene list: only their position, state and targets matter.
struct Units {
    std::vector<std::unique_ptr<BaseUnit>> owned;
    std::vector<BaseUnit*> allies, enemies;
    BaseUnit* Add(bool ally, float x, float y, bool fighting = false) {
        owned.push_back(std::make_unique<BaseUnit>());
        BaseUnit* u = owned.back().get();
        u->hp = 10;
        u->curPosition = {x, y, 0};
        if (fighting) u->curUnitState = UnitStateType::Attack;
        (ally ? allies : enemies).push_back(u);
        return u;
    }
};

TEST(CameraFollowerFront, TheForemostFightingAllyOrElseTheClosestPairOfFoes) {
    float x = 0;
    {
        Units u;
        u.Add(true, 16, 20.25f, true);
        u.Add(true, 18, 19.75f, true);
        u.Add(true, 21, 20.25f);  // walking ahead, not fighting
        u.Add(false, 25, 20.25f);
        ASSERT_TRUE(CameraFollower::FrontX(u.allies, u.enemies, x));
        EXPECT_EQ(x, 18);
    }
    {
        Units u;
        u.Add(true, 16, 20.25f);
        u.Add(true, 18, 18.75f);
        u.Add(false, 22, 21.75f);
        u.Add(false, 24, 20.25f);
        ASSERT_TRUE(CameraFollower::FrontX(u.allies, u.enemies, x));
        // The second ally and the first enemy are 5 apart (4 along, 3 across): the closest pair.
        EXPECT_EQ(x, 20);
        // Six rows up, that pair is 7.2 apart; the second ally and the second enemy, 6.2.
        u.enemies[0]->curPosition.y = 24.75f;
        ASSERT_TRUE(CameraFollower::FrontX(u.allies, u.enemies, x));
        EXPECT_EQ(x, 21);
    }
    {
        Units u;
        u.Add(true, 16, 20.25f);
        EXPECT_FALSE(CameraFollower::FrontX(u.allies, u.enemies, x));
        EXPECT_FALSE(CameraFollower::FrontX(u.enemies, u.allies, x));
    }
}

class CameraFollowerTest : public FieldSceneTest {
protected:
    // One ally on the left and one enemy far to the right of a wide field.
    void StartBattle() {
        Record().GetCurPlaceDeck() = {UserBattleDataBase::UnitPlaceData(1, {0.25f, 1.75f})};
        TestContent content;
        content.enemies = R"([{"idx": 1, "position": {"x": 12.25, "y": 1.75}}])";
        Start(content);
        Battle().cameraMover->maxX = 45;  // before play: the units take it as the field's edge
        Battle().ButtonPlayBattle();
        follower = Find("BattleView/CameraFollower")->GetComponent<CameraFollower>();
        ASSERT_NE(follower, nullptr);
    }
    float CameraX() { return RootSystem::Inst()->mainCamera->gameObject()->position().x; }
    float Goal() {
        float front = 0;
        EXPECT_TRUE(CameraFollower::FrontX(Battle().allyList, Battle().enemyList, front));
        return Battle().cameraMover->ClampCameraX(front);
    }
    void Queue(engine::ScriptedInput::Kind kind, engine::Vector2 pos) {
        engine::ScriptedInput e;
        e.frame = engine::Time::frameCount() + 1;
        e.kind = kind;
        e.position = pos;
        backend_->Queue(e);
    }
    CameraFollower* follower = nullptr;
};

TEST_F(CameraFollowerTest, EasesTowardsTheFrontAndStaysWithinTheClamp) {
    StartBattle();
    CameraMover& mover = *Battle().cameraMover;
    float start = CameraX();
    EXPECT_EQ(start, mover.minX + mover.cameraXOffset);  // play puts the camera at the left end
    float lower = mover.minX + mover.cameraXOffset, upper = mover.maxX - mover.cameraXOffset;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        ASSERT_GE(CameraX(), lower);
        ASSERT_LE(CameraX(), upper);
    }
    EXPECT_GT(CameraX(), start + 1);
    EXPECT_NEAR(CameraX(), Goal(), 0.2f);
}

TEST_F(CameraFollowerTest, ADragTakesOverAndFollowingResumesAfterThreeSeconds) {
    StartBattle();
    Frames(120);
    // Drag across the empty field, away from the controls: the view moves with the finger.
    Queue(engine::ScriptedInput::Kind::Press, {640, 330});
    Frames(1);
    Queue(engine::ScriptedInput::Kind::Move, {900, 330});
    Frames(1);
    Queue(engine::ScriptedInput::Kind::Release, {900, 330});
    Frames(1);
    float dragged = CameraX();
    Frames(170);  // under three seconds since the drag
    EXPECT_EQ(CameraX(), dragged);
    Frames(60);
    EXPECT_NE(CameraX(), dragged);
    EXPECT_NEAR(CameraX(), Goal(), std::abs(dragged - Goal()));
}

TEST_F(CameraFollowerTest, TheSettingTurnsItOff) {
    BattlePreferences prefs;
    prefs.cameraFollow = false;
    prefs.Save();
    StartBattle();
    float start = CameraX();
    Frames(240);
    EXPECT_EQ(CameraX(), start);
}

TEST_F(CameraFollowerTest, UnitsOutOfViewAreMarkedAtTheEdge) {
    StartBattle();
    Frames(1);
    // The enemy stands beyond the right edge of the view at the start.
    EXPECT_EQ(follower->shownMarkers(), 1);
    engine::GameObject* marker = Find("mainUI/OffscreenMarkers/Marker0");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeInHierarchy());
    EXPECT_EQ(marker->GetComponent<engine::Text>()->text, "▶");
    // Placement again: no marker.
    Battle().OpenView();
    Frames(1);
    EXPECT_EQ(follower->shownMarkers(), 0);
    EXPECT_FALSE(marker->activeInHierarchy());
}

}  // namespace
