// The frame-rate display on the exact headless clock, where every frame lasts 1/fps seconds.
#include <gtest/gtest.h>

#include "../engine/engine_fixture.h"
#include "devtools/fps_display.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"

using engine::GameObject;

namespace {

class FpsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& scene = engine::Scene::Current();
        scene.BeginBuild();
        obj = GameObject::Create("FPS");
        text = obj->AddComponent<engine::Text>();
        display = obj->AddComponent<FPSDisplay>();
        scene.EndBuild();
    }
    void Rate(int fps) { engine::Engine::Get().SetFrameRate(fps); }

    GameObject* obj = nullptr;
    engine::Text* text = nullptr;
    FPSDisplay* display = nullptr;
};

}  // namespace

TEST_F(FpsTest, FirstValueIsOneOverTheFirstFrameThenTheFrameTimeMovesATenthOfTheWay) {
    EXPECT_EQ(text->text, "");  // built before any frame: nothing to show yet
    Frames(1);
    EXPECT_EQ(text->text, "60.00");
    Frames(1);
    EXPECT_EQ(text->text, "60.00");

    // Frames of 1/30 s: the smoothed time goes 1/60 + (1/30 - 1/60) * 0.1, and so on.
    Rate(30);
    const char* expected[] = {"54.55", "50.42", "47.21", "44.65"};
    for (const char* value : expected) {
        Frames(1);
        EXPECT_EQ(text->text, value);
    }
}

TEST_F(FpsTest, EveryActivationRestartsTheDisplaySeededWithTheCurrentFrame) {
    Frames(3);
    Rate(30);
    Frames(2);
    EXPECT_EQ(text->text, "50.42");

    obj->SetActive(false);
    Frames(2);
    EXPECT_EQ(text->text, "50.42");  // the routine ended with the object

    obj->SetActive(true);
    EXPECT_EQ(text->text, "30.00");  // re-seeded from the last frame, not carried on
    Rate(60);
    Frames(1);
    EXPECT_EQ(text->text, "31.58");
    Frames(1);
    EXPECT_EQ(text->text, "33.15");
}

TEST_F(EngineTest, FpsDisplayWritesIntoTheTextSetInTheScene) {
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    GameObject* obj = GameObject::Create("FPS");
    auto* own = obj->AddComponent<engine::Text>();
    auto* other = GameObject::Create("Other")->AddComponent<engine::Text>();
    obj->AddComponent<FPSDisplay>()->debugText = other;
    scene.EndBuild();
    Frames(1);
    EXPECT_EQ(other->text, "60.00");
    EXPECT_EQ(own->text, "");
}
