// The drag placement canvas on a panel whose world is the screen (no event camera), driven by
// scripted pointer input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "battle/base_unit.h"
#include "devtools/place_pannel_canvas.h"
#include "engine/game_object.h"
#include "engine/physics2d.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

using engine::GameObject;
using engine::ScriptedInput;
using engine::Vector2;
using engine::Vector3;

namespace {

BaseUnit* MakeTemplate(const std::string& name, UnitScaleType scale, Vector2 box) {
    GameObject* obj = GameObject::CreateTemplate(name);
    obj->AddComponent<engine::BoxCollider2D>()->size = box;
    auto* unit = obj->AddComponent<BaseUnit>();
    unit->unitData.scaleType = scale;
    return unit;
}

GameObject* UiBox(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<engine::RectTransform>()->Anchor({0, 0}, pos, size);
    obj->AddComponent<engine::Image>();
    return obj;
}

class CanvasTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& scene = engine::Scene::Current();
        scene.BeginBuild();
        GameObject* ui = GameObject::Create("UI");
        ui->AddComponent<engine::Canvas>();
        GameObject* panel = UiBox("Panel", ui, {0, 0}, {400, 300});
        canvas = panel->AddComponent<PlacePannelCanvas>();
        canvas->placeObj = GameObject::Create("PlaceObj", panel);
        UiBox("ChildButton", panel, {200, 100}, {50, 50})->AddComponent<engine::Button>();
        UiBox("ChildImage", panel, {300, 100}, {50, 50});
        canvas->countText = GameObject::Create("Count", ui)->AddComponent<engine::Text>();
        canvas->unitObjList = {MakeTemplate("Small", UnitScaleType::Small, {0.4f, 0.4f}),
                               MakeTemplate("Middle", UnitScaleType::Middle, {0.9f, 0.4f}),
                               MakeTemplate("Giant", UnitScaleType::Giant, {1.4f, 0.9f}),
                               MakeTemplate("Odd", static_cast<UnitScaleType>(9), {0.4f, 0.4f})};
        engine::Log::StartCapture();
        scene.EndBuild();
        Frames(1);
        startLines = engine::Log::StopCapture();
    }

    // Press at the first point, drag through the others, release at the last.
    void Gesture(std::vector<Vector2> points) {
        int64_t f = engine::Time::frameCount() + 1;
        backend_->Queue(ScriptedInput{f, ScriptedInput::Kind::Press, points[0], engine::KeyCode::None, {}});
        for (size_t i = 1; i < points.size(); ++i)
            backend_->Queue(ScriptedInput{f + static_cast<int64_t>(i), ScriptedInput::Kind::Move, points[i],
                                          engine::KeyCode::None, {}});
        int64_t up = f + static_cast<int64_t>(points.size());
        backend_->Queue(ScriptedInput{up, ScriptedInput::Kind::Release, points.back(), engine::KeyCode::None, {}});
        Frames(static_cast<int>(points.size()) + 1);
    }
    void Tap(Vector2 p) { Gesture({p}); }

    // World positions of the copies made so far, in creation order.
    std::vector<Vector3> Copies() const {
        std::vector<Vector3> out;
        for (const auto& root : engine::Scene::Current().roots())
            if (root->GetComponent<BaseUnit>()) out.push_back(root->position());
        return out;
    }
    const std::string& CountText() const { return canvas->countText->text; }

    PlacePannelCanvas* canvas = nullptr;
    std::vector<std::string> startLines;
};

}  // namespace

TEST_F(CanvasTest, StartHidesThePlaceObjectAndLogsThePanelRectangle) {
    EXPECT_FALSE(canvas->placeObj->activeSelf());
    ASSERT_EQ(startLines.size(), 2u);
    EXPECT_EQ(startLines[0], "PlacePannelCanvas rect: (x:0.00, y:0.00, width:400.00, height:300.00)");
    EXPECT_EQ(startLines[1], "PlacePannelCanvas minHeight: 0");
}

TEST_F(CanvasTest, PressCreatesTheUnitOnItsCellAndTheCountStartsFrom60) {
    EXPECT_EQ(canvas->testUnitCount, 60);
    engine::Log::StartCapture();
    Tap({3.2f, 10});
    std::vector<std::string> lines = engine::Log::StopCapture();
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(Copies()[0], Vector3(1.75f, 0.75f, 0));
    EXPECT_EQ(canvas->testUnitCount, 61);
    EXPECT_EQ(CountText(), "61");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "PlacePannelCanvas pressPos: (3.20, 10.00)");

    // The same cell again: taken, so nothing more.
    Tap({3.2f, 10});
    EXPECT_EQ(Copies().size(), 1u);
    EXPECT_EQ(CountText(), "61");
}

TEST_F(CanvasTest, SnappingStepsHalfAUnitPerWholeUnitAndOnlyYIsBounded) {
    struct Case {
        Vector2 press;
        bool made;
        Vector3 at;
    };
    const Case cases[] = {
        {{3.2f, 12}, true, {1.75f, 1.75f, 0}},       // the top edge is inside
        {{5.2f, 8.5f}, true, {2.75f, -0.25f, 0}},    // so is the bottom edge
        {{3, 9}, true, {1.25f, 0.25f, 0}},           // a whole x stays in the cell on its left
        {{0.3f, 9}, true, {0.25f, 0.25f, 0}},        // x is not offset
        {{250, 9.1f}, true, {124.75f, 0.25f, 0}},    // and has no bound
        {{3.2f, 12.01f}, false, {}},
        {{3.2f, 8.49f}, false, {}},
    };
    int expected = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press.x << ", " << c.press.y);
        size_t before = Copies().size();
        Tap(c.press);
        ASSERT_EQ(Copies().size(), before + (c.made ? 1 : 0));
        if (c.made) {
            ++expected;
            EXPECT_EQ(Copies().back(), c.at);
        }
        EXPECT_EQ(canvas->testUnitCount, expected);
    }
}

TEST_F(CanvasTest, DragCreatesAlongItsPathOnlyWhereThePanelItselfIsUnderThePointer) {
    Gesture({{1, 9}, {5, 9}, {310, 110}, {9, 9}});
    std::vector<Vector3> copies = Copies();
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0], Vector3(0.25f, 0.25f, 0));
    EXPECT_EQ(copies[1], Vector3(2.25f, 0.25f, 0));
    EXPECT_EQ(copies[2], Vector3(4.25f, 0.25f, 0));
    EXPECT_EQ(CountText(), "63");
}

TEST_F(CanvasTest, PressOnAChildOfThePanelCreatesNothing) {
    Tap({210, 110});  // a button: it takes the press itself
    Tap({310, 110});  // a plain image: the press reaches the panel, but the hit is the child
    EXPECT_TRUE(Copies().empty());
    EXPECT_EQ(canvas->testUnitCount, 60);
    EXPECT_EQ(CountText(), "");
}

TEST_F(CanvasTest, TheOverlapBoxFollowsTheTemplatesScaleType) {
    Tap({3.2f, 10});  // Small at (1.75, 0.75), its shape 1.55 to 1.95 in x
    canvas->SetUnit(1);
    Tap({4.2f, 10});  // Middle's box at 2.25 reaches back to 1.8: taken
    EXPECT_EQ(Copies().size(), 1u);
    canvas->SetUnit(0);
    Tap({4.2f, 10});  // Small's box at 2.25 starts at 2.05: free
    ASSERT_EQ(Copies().size(), 2u);
    EXPECT_EQ(Copies().back(), Vector3(2.25f, 0.75f, 0));
    canvas->SetUnit(2);
    Tap({6.2f, 11});  // Giant's 1.4 x 0.9 box at (3.25, 1.25) misses both
    ASSERT_EQ(Copies().size(), 3u);
    Tap({6.2f, 10});  // but at (3.25, 0.75) it meets its own kind
    EXPECT_EQ(Copies().size(), 3u);
    canvas->SetUnit(3);
    Tap({3.2f, 10});  // a scale type outside the four: no overlap test at all
    ASSERT_EQ(Copies().size(), 4u);
    EXPECT_EQ(Copies().back(), Vector3(1.75f, 0.75f, 0));
    EXPECT_EQ(CountText(), "64");

    canvas->SetUnit(7);  // no such template: logged, nothing made
    Tap({9.2f, 10});
    EXPECT_EQ(Copies().size(), 4u);
    EXPECT_EQ(canvas->testUnitCount, 64);
}
