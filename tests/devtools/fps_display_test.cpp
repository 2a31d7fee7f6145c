// The frame-rate display on the exact headless clock, where every frame lasts 1/fps seconds.
#include <gtest/gtest.h>

#include <limits>

#include "../engine/engine_fixture.h"
#include "devtools/fps_display.h"
#include "engine/game_object.h"
#include "engine/text_number.h"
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

// The display's "{0:0.00}": seven significant digits, then half away from zero, where a plain
// fixed format rounds the exact binary value half to even.
TEST(FpsFormatTest, TwoDecimalsRoundHalfAwayFromZeroAfterSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {62.125f, "62.13"},     // an exact tie in binary
        {0.125f, "0.13"},       {60.0f, "60.00"},   {59.994f, "59.99"},
        {59.995f, "60.00"},     // 59.99499893 to seven digits is 59.99500
        {1.005f, "1.01"},       // 1.00499999523 to seven digits is 1.005000
        {0.004f, "0.00"},       {0.005f, "0.01"},   {999.995f, "1000.00"},
        {1234567.0f, "1234567.00"}, {1e10f, "10000000000.00"},
        {-1.5f, "-1.50"},       {0.0f, "0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::FormatFixed(c.value, 2), c.text) << c.value;
    EXPECT_EQ(engine::FormatFixed(std::numeric_limits<float>::infinity(), 2), "∞");
}
