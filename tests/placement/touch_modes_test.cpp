// Touch editing of the placement panel through the real main scene: snapping, the strict edges of
// the area, a gesture that begins outside, and the exchange mode's budget and cap.
#include <string>
#include <tuple>
#include <vector>

#include "../battle/controller_fixture.h"
#include "engine/camera.h"
#include "engine/sprite_renderer.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "player/user_info_data_base.h"

namespace {

using Deck = std::vector<UserBattleDataBase::UnitPlaceData>;

class TouchModesTest : public FieldSceneTest {
protected:

    // The pointer stays at the centre of the screen, which is exactly the camera's position, so
    // the world point under it is the one asked for, without rounding.
    void PointAt(float x, float y) {
        engine::GameObject* cam = RootSystem::Inst()->mainCamera->gameObject();
        cam->SetPosition({x, y, cam->position().z});
    }
    void Pointer(engine::ScriptedInput::Kind kind) {
        engine::ScriptedInput e;
        e.frame = engine::Time::frameCount() + 1;
        e.kind = kind;
        e.position = {640, 360};
        backend_->Queue(e);
        Frames(1);
    }
    void Tap(float x, float y) {
        PointAt(x, y);
        Pointer(engine::ScriptedInput::Kind::Press);
        Pointer(engine::ScriptedInput::Kind::Release);
    }
    void Choose(int idx) {
        if (Panel().curSelectUnitNum != idx) Panel().ButtonChangeUnitNum(nullptr, idx);
    }
};

TEST_F(TouchModesTest, TouchesSnapToTheCellOnTheLeftAndBelowAndTheAreaEdgesAreOutside) {
    Start();
    ASSERT_EQ(Panel().placeXLimit, 17.5f);
    Choose(1);
    struct Case {
        float x, y;
        bool placed;
        float ex, ey;
    };
    const Case cases[] = {
        {15.5f, 19.0f, true, 15.25f, 18.75f},    // on a cell boundary: the cell to the left and below
        {15.51f, 18.51f, true, 15.75f, 18.75f},
        {17.49f, 21.99f, true, 17.25f, 21.75f},  // last column, top row
        {16.0f, 20.25f, true, 15.75f, 20.25f},
        {15.0f, 20.0f, false, 0, 0},             // the four edges are outside
        {17.5f, 20.0f, false, 0, 0},
        {16.0f, 18.5f, false, 0, 0},
        {16.0f, 22.0f, false, 0, 0},
    };
    for (const Case& c : cases) {
        Panel().ButtonAllClear();
        Frames(1);  // the cleared units are gone
        Tap(c.x, c.y);
        ASSERT_EQ(Battle().allyList.size(), c.placed ? 1u : 0u) << c.x << ", " << c.y;
        if (!c.placed) continue;
        engine::Vector3 p = Battle().allyList[0]->gameObject()->position();
        EXPECT_EQ(p.x, c.ex) << c.x << ", " << c.y;
        EXPECT_EQ(p.y, c.ey) << c.x << ", " << c.y;
    }
}

TEST_F(TouchModesTest, AGestureThatBeginsOutsideTheAreaPlacesNothingUntilReleased) {
    Start();
    Choose(1);
    PointAt(14.9f, 20.0f);
    Pointer(engine::ScriptedInput::Kind::Press);
    EXPECT_FALSE(Panel().allowPlace);
    for (float x : {15.25f, 15.75f, 16.25f}) {
        PointAt(x, 20.0f);
        Pointer(engine::ScriptedInput::Kind::Move);
    }
    Pointer(engine::ScriptedInput::Kind::Release);
    EXPECT_TRUE(Battle().allyList.empty());
    // The next press inside places at once.
    Tap(16.25f, 20.0f);
    EXPECT_EQ(Battle().allyList.size(), 1u);
}

struct ExchangeBudgetCase {
    const char* name;
    int fillerCost;
    bool exchanged;
    const char* provisions;
};

class ExchangeBudgetTest : public TouchModesTest, public ::testing::WithParamInterface<ExchangeBudgetCase> {};

// Used 500 of 510: exchanging cost 30 for cost 40 reaches the budget exactly; used 501 exceeds it.
// Failures name the case, not its bytes.
void PrintTo(const ExchangeBudgetCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(UsedBeforeExchange, ExchangeBudgetTest,
                         ::testing::Values(ExchangeBudgetCase{"Used500ReachesTheBudget", 470, true, "식량 : 510/510"},
                                           ExchangeBudgetCase{"Used501ExceedsIt", 471, false, "식량 : 501/510"}),
                         [](const ::testing::TestParamInfo<ExchangeBudgetCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(ExchangeBudgetTest, NeedsOnlyTheDifferenceAndTheRefusalIsLocalized) {
    const ExchangeBudgetCase& c = GetParam();
    TestContent content;
    content.units = {{1, 1, R"("cost": 30)"}, {2, 1, R"("cost": 40)"},
                     {3, 1, R"("cost": )" + std::to_string(c.fillerCost)}};
    content.localization =
        R"([{"idx": 1, "uid": "최대 식량을 초과했습니다.", "KR": "LOCALIZED", "EN": "LOCALIZED", "JP": "LOCALIZED"}])";
    Record().GetCurPlaceDeck() = Deck{{1, {0.25f, 1.25f}}, {3, {1.75f, 1.25f}}};
    Start(content);
    ASSERT_EQ(Panel().curUsedProvisionsCount, c.fillerCost + 30);
    Panel().ButtonSetPlaceModeType(static_cast<int>(UnitPlaceModeType::Change));
    Choose(2);
    PointAt(15.25f, 19.75f);
    Pointer(engine::ScriptedInput::Kind::Press);
    // A refusal disarms the rest of the gesture.
    EXPECT_EQ(Panel().allowTouch, c.exchanged);
    Pointer(engine::ScriptedInput::Kind::Release);
    EXPECT_EQ(Panel().placeProvisionsText->text, c.provisions);
    ASSERT_EQ(Battle().allyList.size(), 2u);
    EXPECT_EQ(Battle().allyList.back()->idx, c.exchanged ? 2 : 3);
    EXPECT_EQ(EffectCount("place"), c.exchanged ? 1 : 0);
    if (!c.exchanged) {
        ASSERT_TRUE(Popup().IsActive());
        SimplePopupView& p = Popup();
        EXPECT_EQ(p.centerText->enabled() ? p.centerText->text : p.topText->text, "LOCALIZED");
    }
}

TEST_F(TouchModesTest, ExchangingACopyOfTheChosenUnitDoesNotCountAgainstItsCap) {
    TestContent content;
    content.units = {{4, 1, R"("cost": 10, "scaleType": 1)"}};  // Middle: 0.9 wide
    Deck deck{{4, {0.5f, 1.25f}}};  // off the grid, under the box of the cell at 15.75
    for (int i = 0; i < 13; ++i) deck.push_back({4, {0.25f + 0.5f * static_cast<float>(i % 5), 3.25f}});
    Record().GetCurPlaceDeck() = deck;
    Start(content);
    ASSERT_EQ(Panel().GetPlacedUnitCount(4), 14);
    Panel().ButtonSetPlaceModeType(static_cast<int>(UnitPlaceModeType::Change));
    Choose(4);
    Tap(15.75f, 19.75f);
    EXPECT_FALSE(Popup().IsActive());
    ASSERT_EQ(Battle().allyList.size(), 14u);
    EXPECT_EQ(Panel().GetPlacedUnitCount(4), 14);
    engine::Vector3 p = Battle().allyList.back()->gameObject()->position();
    EXPECT_EQ(p.x, 15.75f);
    EXPECT_EQ(p.y, 19.75f);
    // Tapping the same cell again finds the chosen unit exactly there: nothing at all happens.
    int sounds = EffectCount("place");
    Tap(15.75f, 19.75f);
    EXPECT_EQ(EffectCount("place"), sounds);
    EXPECT_EQ(Battle().allyList.size(), 14u);
}

}  // namespace

// The footprint of the chosen unit under the pointer: the same box test as the rules, so its
// colour says what a touch there will do.
class FootprintTest : public TouchModesTest {
protected:
    void Hover(float x, float y) {
        PointAt(x, y);
        Pointer(engine::ScriptedInput::Kind::Move);
    }
    engine::SpriteRenderer& Footprint() { return *Panel().footprint; }
    bool Shown() { return Footprint().gameObject()->activeInHierarchy(); }
    bool Green() { return Footprint().label.empty(); }
    // Every ally by kind and place.
    std::vector<std::tuple<int32_t, float, float>> Field() {
        std::vector<std::tuple<int32_t, float, float>> out;
        for (BaseUnit* u : Battle().allyList) out.emplace_back(u->idx, u->gameObject()->position().x, u->gameObject()->position().y);
        return out;
    }
};

TEST_F(FootprintTest, TheChosenUnitsBoxFollowsThePointerOverTheAreaAndNowhereElse) {
    TestContent content;
    content.units = {{1, 1, ""}, {2, 1, R"("scaleType": 1)"}};  // a small unit and a middle one
    Start(content);
    ASSERT_NE(Panel().footprint, nullptr);
    Hover(15.1f, 20.1f);
    EXPECT_FALSE(Shown()) << "no unit chosen";
    Choose(2);
    Hover(15.1f, 20.1f);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Footprint().gameObject()->position().x, 15.25f);
    EXPECT_EQ(Footprint().gameObject()->position().y, 20.25f);
    // The box the rules test, sticking out of the area in its first column as the unit will.
    EXPECT_EQ(Footprint().size.x, 0.9f);
    EXPECT_EQ(Footprint().size.y, 0.4f);
    EXPECT_TRUE(Green());
    Hover(14.9f, 20.1f);
    EXPECT_FALSE(Shown()) << "outside the area";
    Hover(15.1f, 20.1f);
    Panel().ButtonSetPlaceModeType(static_cast<int>(UnitPlaceModeType::Remove));
    Hover(15.1f, 20.1f);
    EXPECT_FALSE(Shown()) << "removing places nothing";
    Panel().ButtonSetPlaceModeType(static_cast<int>(UnitPlaceModeType::Place));
    Panel().CreateUnit(1, {15.75f, 20.25f}, true);
    Hover(15.1f, 20.1f);
    ASSERT_TRUE(Shown());
    Battle().ButtonPlayBattle();
    Pointer(engine::ScriptedInput::Kind::Move);
    EXPECT_FALSE(Shown()) << "the battle's start takes it away, though the pointer has not moved";
    Hover(15.1f, 20.1f);
    EXPECT_FALSE(Shown()) << "the battle has begun";
}

TEST_F(FootprintTest, WhatTheFootprintShowsIsWhatATapThereDoes) {
    // Cost 150 against a budget of 510: three fit, the fourth is refused; the cap of 14 is met by
    // unit 2 on the way.
    TestContent content;
    content.units = {{1, 1, R"("cost": 150, "scaleType": 1)"}, {2, 1, R"("cost": 1)"}};
    Start(content);
    int checked = 0, refused = 0;
    for (int mode : {static_cast<int>(UnitPlaceModeType::Place), static_cast<int>(UnitPlaceModeType::Change)}) {
        Panel().ButtonSetPlaceModeType(mode);
        for (int unit : {2, 1}) {
            Choose(unit);
            for (float y = 18.6f; y < 22.2f; y += 0.5f)
                for (float x = 14.85f; x < 17.7f; x += 0.5f) {
                    Hover(x, y);
                    bool shown = Shown();
                    bool green = shown && Green();
                    auto before = Field();
                    Tap(x, y);
                    bool done = Field() != before;
                    if (Popup().IsActive()) Popup().Close();
                    if (!shown) {
                        EXPECT_FALSE(done) << x << ", " << y << ": placed where no footprint showed";
                        continue;
                    }
                    EXPECT_EQ(done, green) << "mode " << mode << ", unit " << unit << " at " << x << ", " << y;
                    ++checked;
                    refused += !green;
                }
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_GT(refused, 20);
}
