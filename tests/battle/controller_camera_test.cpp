#include <string>

#include "battle/camera_mover.h"
#include "controller_fixture.h"
#include "engine/camera.h"
#include "engine/time.h"
#include "player/user_info_data_base.h"
#include "engine/ui/rect_transform.h"

namespace {

class CameraMoverTest : public FieldSceneTest {
protected:
    CameraMover& Mover() { return *Battle().cameraMover; }
    float CameraX() { return RootSystem::Inst()->mainCamera->gameObject()->position().x; }
    void Queue(engine::ScriptedInput::Kind kind, engine::Vector2 pos, int64_t inFrames) {
        engine::ScriptedInput e;
        e.frame = engine::Time::frameCount() + inFrames;
        e.kind = kind;
        e.position = pos;
        backend_->Queue(e);
    }
};

TEST_F(CameraMoverTest, ClampKeepsTheViewInsideTheField) {
    Start();
    CameraMover& m = Mover();
    m.minX = 13;
    m.maxX = 40;
    float lower = 13 + m.cameraXOffset;
    float upper = 40 - m.cameraXOffset;
    struct Case {
        float x, expected;
    };
    for (Case c : {Case{5, lower}, Case{lower, lower}, Case{25, 25}, Case{upper, upper}, Case{50, upper}})
        EXPECT_EQ(m.ClampCameraX(c.x), c.expected) << c.x;
    // A view wider than the field: below the lower bound gives the lower bound, otherwise the upper.
    m.maxX = 14;
    upper = 14 - m.cameraXOffset;
    ASSERT_LT(upper, lower);
    EXPECT_EQ(m.ClampCameraX(lower - 1), lower);
    EXPECT_EQ(m.ClampCameraX(lower + 1), upper);
}

TEST_F(CameraMoverTest, RightEndFollowsTheEnemyAreaButNeverBelowTheViewRule) {
    Start();
    CameraMover& m = Mover();
    // Half the visible width of the battlefield camera.
    EXPECT_EQ(m.cameraXOffset, 3.5f * 1280.0f / 720.0f);
    struct Case {
        float enemyRight, expected;
    };
    for (Case c : {Case{20, m.cameraXOffset + 20.5f}, Case{40, 41.5f}, Case{m.cameraXOffset + 19, m.cameraXOffset + 20.5f}}) {
        m.InitMaxMovePosition(c.enemyRight);
        EXPECT_EQ(m.maxX, c.expected) << c.enemyRight;
    }
}

TEST_F(CameraMoverTest, DragPansAgainstTheFingerWithinTheLimitsAndOpeningReturnsLeft) {
    TestContent content;
    Start(content);
    CameraMover& m = Mover();
    float left = m.minX + m.cameraXOffset;
    EXPECT_EQ(CameraX(), left);
    m.maxX = m.minX + 2 * m.cameraXOffset + 1;  // room to pan by one unit

    // The finger moves left over the field: the view moves right, by a sixth of the movement per frame.
    Queue(engine::ScriptedInput::Kind::Press, {1200, 400}, 1);
    Queue(engine::ScriptedInput::Kind::Move, {1100, 400}, 2);
    Frames(2);
    float perPixel = 2 * 3.5f / 720.0f;
    EXPECT_NEAR(CameraX() - left, 100 * perPixel * 10 / 60.0f, 1e-4);
    // Holding still moves it no further.
    float held = CameraX();
    Frames(3);
    EXPECT_EQ(CameraX(), held);
    // Dragging on stops at the right end.
    for (int i = 1; i <= 10; ++i) Queue(engine::ScriptedInput::Kind::Move, {1100.0f - 100.0f * static_cast<float>(i), 400}, i);
    Frames(10);
    EXPECT_EQ(CameraX(), m.maxX - m.cameraXOffset);
    // After the release, moving the pointer pans nothing.
    Queue(engine::ScriptedInput::Kind::Release, {100, 400}, 1);
    Queue(engine::ScriptedInput::Kind::Move, {1200, 400}, 2);
    Frames(2);
    EXPECT_EQ(CameraX(), m.maxX - m.cameraXOffset);

    Battle().OpenView();
    EXPECT_EQ(CameraX(), left);
}

TEST_F(CameraMoverTest, APressOnTheInterfaceDoesNotPan) {
    Start();
    Mover().maxX = 40;
    float left = CameraX();
    engine::GameObject* play = Find("mainUI/PlayButton");
    engine::Rect r = play->GetComponent<engine::RectTransform>()->ScreenRect();
    engine::Vector2 onButton{r.x + r.width / 2, r.y + r.height / 2};
    Queue(engine::ScriptedInput::Kind::Press, onButton, 1);
    Queue(engine::ScriptedInput::Kind::Move, {onButton.x - 300, 400}, 2);
    Queue(engine::ScriptedInput::Kind::Release, {onButton.x - 300, 400}, 3);
    Frames(3);
    EXPECT_EQ(CameraX(), left);
}

}  // namespace
