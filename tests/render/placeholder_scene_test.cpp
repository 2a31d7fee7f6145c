/*
 * Drives the placeholder scene as a player would and checks which views are shown afterwards.
 * PlaceholderSceneTest loads the scene without a window; Click and Back queue scripted input for
 * the next two frames and run them, and the tests then look at objects by their path in the scene.
 * The last test goes through ScreenshotCommand instead, with its return codes, its error output
 * and the PNG it writes.
 */
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "app/placeholder_scene.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/render/screenshot_command.h"
#include "engine/render/sprite_cache.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "render_fixture.h"

using engine::GameObject;
using engine::ScriptedInput;

class PlaceholderSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterPlaceholderScene();
        engine::Engine::Get().LoadSceneNow(kPlaceholderSceneName);
        // One frame runs before a test touches the scene, so the objects have started and been
        // updated once.
        Frames(1);
    }
    GameObject* Find(const char* path) { return engine::Scene::Current().FindPath(path); }
    // Asks for the state in the hierarchy: a view whose parent is switched off does not count as
    // shown. The path must exist, since the result of Find is used unchecked.
    bool Shown(const char* path) { return Find(path)->activeInHierarchy(); }
    // Returns false when the frame loop ended.
    bool Click(const char* path) {
        engine::Rect r = Find(path)->GetComponent<engine::RectTransform>()->ScreenRect();
        // The middle of the object's rectangle on the screen. The click goes wherever that point
        // leads, so anything lying over the object takes it.
        engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
        // Press and release need frames of their own. With the counter at 10 they are queued for
        // 11 and 12, the very two frames run below; if the first of these ends the loop, the
        // second is not run.
        int64_t f = engine::Time::frameCount();
        backend_->Queue({f + 1, ScriptedInput::Kind::Press, at, engine::KeyCode::None, {}});
        backend_->Queue({f + 2, ScriptedInput::Kind::Release, at, engine::KeyCode::None, {}});
        return engine::Engine::Get().RunFrame() && engine::Engine::Get().RunFrame();
    }
    void Back() {
        int64_t f = engine::Time::frameCount();
        backend_->Queue({f + 1, ScriptedInput::Kind::KeyPress, {}, engine::KeyCode::Escape, {}});
        backend_->Queue({f + 2, ScriptedInput::Kind::KeyRelease, {}, engine::KeyCode::Escape, {}});
        Frames(2);
    }
    static constexpr const char* kView = "Canvas/PlaceholderView/RootView";
    static constexpr const char* kPopup = "PopupCanvas/EscapePopupView/RootView";
};

TEST_F(PlaceholderSceneTest, TheButtonOpensTheViewAndTheBackKeyClosesIt) {
    EXPECT_FALSE(Shown(kView));
    ASSERT_TRUE(Click("Canvas/OpenViewButton"));
    EXPECT_TRUE(Shown(kView));
    // The open view's dimmer lies over the button and takes its clicks.
    engine::Rect r = Find("Canvas/OpenViewButton")->GetComponent<engine::RectTransform>()->ScreenRect();
    engine::Graphic* top = engine::EventSystem::Raycast({r.x + r.width / 2, r.y + r.height / 2});
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->gameObject(), Find(kView));
    // One press of the key closes the view and does no more: the question about quitting must not
    // appear as well.
    Back();
    EXPECT_FALSE(Shown(kView));
    EXPECT_FALSE(Shown(kPopup));
    // Opened a second time to try the other way out, the view's own button.
    ASSERT_TRUE(Click("Canvas/OpenViewButton"));
    ASSERT_TRUE(Click("Canvas/PlaceholderView/RootView/Panel/CloseButton"));
    EXPECT_FALSE(Shown(kView));
}

TEST_F(PlaceholderSceneTest, TheBackKeyWithNothingOpenAsksToQuitAndQuitEndsTheGame) {
    Back();
    ASSERT_TRUE(Shown(kPopup));
    ASSERT_TRUE(Click("PopupCanvas/EscapePopupView/RootView/Panel/CancelButton"));
    EXPECT_FALSE(Shown(kPopup));
    // Asked again after a cancel, so cancelling has not used the question up.
    Back();
    ASSERT_TRUE(Shown(kPopup));
    // Confirming ends the frame loop, which Click passes on as false.
    EXPECT_FALSE(Click("PopupCanvas/EscapePopupView/RootView/Panel/ConfirmButton"));
    EXPECT_TRUE(engine::Engine::Get().quitting());
}

TEST_F(PlaceholderSceneTest, TheRunnerCyclesItsFramesAndItsCopyFacesTheOtherWay) {
    auto* runner = Find("World/Runner")->GetComponent<engine::SpriteRenderer>();
    std::set<std::string> seen;
    // The set keeps each sprite name once: 30 frames are enough to meet all four, and a fifth name
    // would fail too.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        seen.insert(runner->sprite);
    }
    EXPECT_EQ(seen.size(), 4u);
    // A negative width in world scale is what turns the copy round.
    EXPECT_LT(Find("World/RunnerMirrored")->lossyScale().x, 0);
    // Its art ships with the game; the box is placeholder art on purpose.
    for (const char* s : {"placeholder_flag", "placeholder_run_0", "placeholder_run_1", "placeholder_run_2", "placeholder_run_3"})
        EXPECT_TRUE(std::filesystem::is_regular_file(engine::SpriteCache::PathOf(s))) << s;
    EXPECT_FALSE(std::filesystem::exists(engine::SpriteCache::PathOf("placeholder_missing")));
}

// A plain TEST without the engine fixture: the command is called as it stands and has to bring up
// what it needs. Quiet logging is switched on for the duration and off again at the end.
TEST(ScreenshotCommandTest, WritesTheSceneAsPngAndRejectsBadArguments) {
    engine::Log::SetQuiet(true);
    RegisterPlaceholderScene();
    // The process id keeps test runs going on at the same time out of each other's folder. The
    // subfolder "out" is left for the command to create.
    auto dir = std::filesystem::temp_directory_path() / ("frontline_shot_" + std::to_string(::getpid()));
    std::string png = (dir / "out/shot.png").string();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine::ScreenshotCommand(kPlaceholderSceneName, png, 3), 0);
    ::testing::internal::GetCapturedStdout();
    auto img = ScreenImage::Load(png);
    ASSERT_TRUE(img->ok());
    EXPECT_EQ(img->width(), 1280);
    EXPECT_EQ(img->height(), 720);
    // The third argument is the number of frames run before the picture is taken.
    EXPECT_EQ(engine::Time::frameCount(), 3);

    ::testing::internal::CaptureStderr();
    // Both bad calls write into one captured error stream, which is searched for the two messages
    // afterwards.
    EXPECT_EQ(engine::ScreenshotCommand("NoSuchScene", png, 2), 1);
    EXPECT_EQ(engine::ScreenshotCommand(kPlaceholderSceneName, png, -1), 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no scene named \"NoSuchScene\""), std::string::npos) << err;
    EXPECT_NE(err.find("--frames must be 0 or more"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
    engine::Log::SetQuiet(false);
}
