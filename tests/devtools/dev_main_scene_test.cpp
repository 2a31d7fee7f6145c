// The developer overlay in the real main scene: the stage creator's controls, the test buttons
// and the drag canvas, pressed by their scene paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../battle/controller_fixture.h"
#include "battle/camera_mover.h"
#include "data/game_data_base.h"
#include "devtools/dev_ui_builder.h"
#include "devtools/developer_panel.h"
#include "devtools/place_pannel_canvas.h"
#include "devtools/stage_creator.h"
#include "devtools/test_modes.h"
#include "engine/camera.h"
#include "engine/physics2d.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "placement/unit_roster_list.h"
#include "player/user_info_data_base.h"

using engine::GameObject;
using engine::ScriptedInput;
using engine::Vector3;

namespace {

// The main scene with the overlay, whether or not the scene builder adds it itself.
void BuildMainSceneWithDevUi() {
    BuildMainScene();
    engine::Scene& scene = engine::Scene::Current();
    // Returning here keeps the overlay from being added a second time under the same path.
    if (scene.FindPath("mainUI/DevUI")) return;
    BuildDeveloperUi(scene.FindPath("mainUI"), scene.FindPath("MainCamera")->GetComponent<engine::Camera>());
}

// A common form for units standing on the field and records stored in a stage, so that
// ExpectEnemies can compare either with the same literals.
struct Enemy {
    int idx;
    float x, y;  // relative to the enemy origin
};

// Runs the main scene on generated content and finds its objects by scene path, so renaming an
// object in a builder breaks these tests. StartDev has to come first in a test, because creator is
// null until then.
class DevSceneTest : public FieldSceneTest {
protected:

    void StartDev(TestContent content = TestContent{}) {
        // Replaces whatever units the caller passed. The canvas and sample row tests count on
        // these five, and on scale type 1 being Middle for unit 2.
        content.units = {{1, 1, ""}, {2, 1, R"("scaleType": 1)"}, {3, 5, R"("scaleType": 3)"}, {4, 1, ""}, {5, 1, ""}};
        content.WriteTo(dir_ / "content");
        SetContentDir((dir_ / "content").string());
        ResetMainSceneContent();
        // The content must be written and its folder set before the scene loads, since start-up
        // reads it. Registering this builder as Main also means that the restart button, which
        // loads Main by name, gets the overlay again.
        engine::Engine::Get().RegisterScene("Main", BuildMainSceneWithDevUi);
        engine::Engine::Get().LoadSceneNow("Main");
        Frames(2);
        ASSERT_TRUE(RootSystem::Inst()->startUpFinished()) << RootSystem::Inst()->startUpError();
        creator = StageCreator::Inst();
        ASSERT_NE(creator, nullptr);
    }

    // Invokes the button component directly instead of queueing pointer input, so tests can check
    // the effect without running a frame.
    void Click(const std::string& path) {
        GameObject* obj = Find("mainUI/DevUI/" + path);
        ASSERT_NE(obj, nullptr) << path;
        obj->GetComponent<engine::Button>()->Click();
    }

    std::vector<Enemy> EnemiesOnField() {
        std::vector<Enemy> out;
        for (BaseUnit* u : Battle().enemyList) {
            Vector3 p = u->gameObject()->position();
            // Subtracting the enemy origin turns world positions into the coordinates that stage
            // records use. List order is kept, as ExpectEnemies compares by index.
            out.push_back({u->idx, p.x - Panel().enemyXOffset, p.y - Panel().placeYOffset});
        }
        return out;
    }
    static std::vector<Enemy> Stored(const StageData& stage) {
        std::vector<Enemy> out;
        for (const auto& e : stage.enemyDatas) out.push_back({e.idx, e.position.x, e.position.y});
        return out;
    }
    // The stage must exist, as the lookup result is dereferenced at once. The reference is to the
    // stored stage, so tests can also change it through this.
    StageData& Stage(int idx) { return *GameDataBase::Inst()->FindStageDataOfIdx(idx); }

    // A press and release at a battlefield point, through the main camera.
    void TapWorld(float x, float y) {
        Vector3 s = Find("MainCamera")->GetComponent<engine::Camera>()->WorldToScreenPoint({x, y, 0});
        // Scripted input is tied to frame numbers: the press goes to the next frame and the
        // release to the one after. Running exactly two frames means both have been handled on
        // return.
        int64_t f = engine::Time::frameCount() + 1;
        backend_->Queue(ScriptedInput{f, ScriptedInput::Kind::Press, {s.x, s.y}, engine::KeyCode::None, {}});
        backend_->Queue(ScriptedInput{f + 1, ScriptedInput::Kind::Release, {s.x, s.y}, engine::KeyCode::None, {}});
        Frames(2);
    }

    StageCreator* creator = nullptr;
};

void ExpectEnemies(const std::vector<Enemy>& actual, const std::vector<Enemy>& expected) {
    // Fatal, because the loop indexes both lists by the same i. Exact float comparison works since
    // the coordinates used are quarters.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].idx, expected[i].idx);
        EXPECT_EQ(actual[i].x, expected[i].x);
        EXPECT_EQ(actual[i].y, expected[i].y);
    }
}

}  // namespace

TEST_F(DevSceneTest, StepForwardPlaceEnemiesSaveStepAwayAndBack) {
    StartDev();
    EXPECT_EQ(Record().lateSelectStageNum, 1);
    Click("StageCreator/RootView/NextStageButton");
    EXPECT_EQ(Record().lateSelectStageNum, 2);
    EXPECT_EQ(Record().highestStage, 2);  // the developer's progress moves along
    ExpectEnemies(EnemiesOnField(), {{1, 0.25f, 1.75f}});

    Click("StageCreator/RootView/PlaceAllyTypeButton");
    EXPECT_FALSE(creator->curPlacingAlly);
    EXPECT_FALSE(StageCreator::PlacingAlly());
    EXPECT_EQ(Find("mainUI/DevUI/StageCreator/RootView/PlaceAllyTypeButton/Label")->GetComponent<engine::Text>()->text,
              "생성타입 : Enemy");
    Click("StageCreator/RootView/ClearEnemyButton");
    EXPECT_TRUE(Battle().enemyList.empty());

    // Touches now place enemies on the enemy side.
    float ex = Panel().enemyXOffset, py = Panel().placeYOffset;
    // The selected number becomes the idx of the placed enemy. Placing 2 before 1 lets the later
    // checks see that saving keeps the order of placement.
    Panel().curSelectUnitNum = 2;
    TapWorld(ex + 0.75f, py + 0.25f);
    Panel().curSelectUnitNum = 1;
    TapWorld(ex + 1.25f, py + 2.75f);
    EXPECT_TRUE(Battle().allyList.empty());
    // Hidden first, so that finding it active below proves the save showed it.
    Panel().savedTextObj->SetActive(false);
    Click("StageCreator/RootView/SaveStageButton");
    // Stored relative to the enemy origin: the tap at ex + 0.75, py + 0.25 is saved as (0.75,
    // 0.25).
    ExpectEnemies(Stored(Stage(2)), {{2, 0.75f, 0.25f}, {1, 1.25f, 2.75f}});
    EXPECT_TRUE(Panel().savedTextObj->activeSelf());

    Click("StageCreator/RootView/PreviousStageButton");
    EXPECT_EQ(Record().lateSelectStageNum, 1);
    // The field now holds the enemies of stage 1, so what appears after stepping forward again
    // must have come from the saved stage 2.
    ExpectEnemies(EnemiesOnField(), {{1, 0.25f, 1.75f}});
    Click("StageCreator/RootView/NextStageButton");
    EXPECT_EQ(Record().lateSelectStageNum, 2);
    EXPECT_EQ(Record().highestStage, 2);
    ExpectEnemies(EnemiesOnField(), {{2, 0.75f, 0.25f}, {1, 1.25f, 2.75f}});

    // Saving an empty field stores an empty list.
    Click("StageCreator/RootView/ClearEnemyButton");
    Click("StageCreator/RootView/SaveStageButton");
    EXPECT_TRUE(Stage(2).enemyDatas.empty());
}

TEST_F(DevSceneTest, PreviousAtStageOneStaysAndStillRebuildsTheField) {
    StartDev();
    // Emptied first: an enemy seen afterwards can only come from the rebuild, which runs although
    // the stage number stays at 1.
    Click("StageCreator/RootView/ClearEnemyButton");
    EXPECT_TRUE(Battle().enemyList.empty());
    Click("StageCreator/RootView/PreviousStageButton");
    EXPECT_EQ(Record().lateSelectStageNum, 1);
    ExpectEnemies(EnemiesOnField(), {{1, 0.25f, 1.75f}});
}

TEST_F(DevSceneTest, NextPastTheLastStageCreatesAnEmptyStageOfLevelFive) {
    StartDev();
    // Sets the record straight to 3, the last stage of the content, so that a single step goes
    // past the end.
    Record().lateSelectStageNum = 3;
    Record().highestStage = 3;
    Click("StageCreator/RootView/NextStageButton");
    EXPECT_EQ(Record().lateSelectStageNum, 4);
    EXPECT_EQ(Record().highestStage, 4);
    EXPECT_EQ(GameDataBase::Inst()->GetLastStageNum(), 4);
    // The same level that a default StageData carries.
    EXPECT_EQ(Stage(4).placeLevel, 5);
    EXPECT_TRUE(Battle().enemyList.empty());
    EXPECT_EQ(Battle().curStageText->text, "4");
}

TEST_F(DevSceneTest, PlaceLevelComesFromTheFieldAndResetsTheStage) {
    StartDev();
    auto* field = Find("mainUI/DevUI/StageCreator/RootView/PlaceLevelInput")->GetComponent<engine::InputField>();
    EXPECT_EQ(field->text, "5");

    struct Case {
        const char* text;
        int level;
        bool accepted;
    };
    // The order of the rows matters, because the level carries over: each refused text expects the
    // 3 left behind by "+3". Surrounding blanks and a leading plus are accepted, while 2147483648
    // is one above the largest int32_t.
    const Case cases[] = {{"7", 7, true},   {" 9 ", 9, true},         {"+3", 3, true},  {"abc", 3, false},
                          {"", 3, false},   {"2147483648", 3, false}, {"4.5", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clearing first makes the outcome visible: an accepted level reopens the stage and brings
        // its enemy back, a refused one leaves the field empty.
        Click("StageCreator/RootView/ClearEnemyButton");
        field->ActivateInputField();
        field->SetText(c.text);
        // Capture covers just the end of the edit, so the single line expected for a refused text
        // is the one written there.
        engine::Log::StartCapture();
        field->DeactivateInputField();  // ends the edit, as Return does
        std::vector<std::string> lines = engine::Log::StopCapture();
        EXPECT_EQ(Stage(1).placeLevel, c.level);
        // Each level is worth half a unit of width, so level 7 gives 3.5 and level 3 gives 1.5.
        EXPECT_EQ(Panel().enemyXLimit - Panel().enemyXOffset, 0.5f * static_cast<float>(c.level));
        if (c.accepted) {
            ExpectEnemies(EnemiesOnField(), {{1, 0.25f, 1.75f}});  // the stage was opened again
        } else {
            EXPECT_TRUE(Battle().enemyList.empty());
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("not a whole number"), std::string::npos) << lines[0];
        }
    }

    // The field is not refreshed when the creator changes stage.
    Stage(2).placeLevel = 8;
    Click("StageCreator/RootView/NextStageButton");
    // 8 * 0.5 = 4 shows that the layout follows the new stage, while the field still holds the
    // last text of the table.
    EXPECT_EQ(Panel().enemyXLimit - Panel().enemyXOffset, 4.0f);
    EXPECT_EQ(field->text, "4.5");
}

TEST_F(DevSceneTest, SwitchingTheSideTwiceWritesTheAllyLabel) {
    StartDev();
    engine::Text* label =
        Find("mainUI/DevUI/StageCreator/RootView/PlaceAllyTypeButton/Label")->GetComponent<engine::Text>();
    EXPECT_EQ(label->text, "생성타입 : Ally");
    EXPECT_TRUE(StageCreator::PlacingAlly());
    // The label reads Ally from the start, so only switching away and back proves that the switch
    // writes this text.
    Click("StageCreator/RootView/PlaceAllyTypeButton");
    Click("StageCreator/RootView/PlaceAllyTypeButton");
    EXPECT_TRUE(creator->curPlacingAlly);
    EXPECT_EQ(label->text, "생성타입 : Ally");
}

TEST_F(DevSceneTest, TheToggleHidesTheOverlayAndTheRosterSeesTheCreatorsPanel) {
    StartDev();
    EXPECT_TRUE(StageCreator::RootViewShown());
    EXPECT_TRUE(IsStageCreatorShown());
    Click("DevToggleButton");
    EXPECT_FALSE(IsStageCreatorShown());
    EXPECT_FALSE(Find("mainUI/DevUI/DevPanel")->activeSelf());
    // The sample row hangs under the camera and not under DevUI, so hiding the overlay has to
    // reach it separately.
    EXPECT_FALSE(Find("MainCamera/DevSampleUnits")->activeSelf());
    Click("DevToggleButton");
    EXPECT_TRUE(IsStageCreatorShown());
    EXPECT_TRUE(Find("mainUI/DevUI/DevPanel")->activeSelf());
}

TEST_F(DevSceneTest, AddHighestStageWithZeroStillSavesAndResetsTheBattleScreen) {
    StartDev();
    // Adding 0 leaves the number as it was, so the test first disturbs what the reset should
    // restore: battle state, placed units, camera position and label.
    Battle().curBattleStateType = BattleStateType::Play;
    Panel().CreateUnit(1, {15.25f, 18.75f}, true);  // not in the deck: the reset removes it
    GameObject* camera = Find("MainCamera");
    Vector3 home = camera->position();
    camera->SetPosition({home.x + 3, home.y, 0});
    Battle().highestStageText->text = "stale";
    // With the key deleted, finding it again below proves that the record was written.
    store_.DeleteKey(UserBattleDataBase::kClassName);

    Find("mainUI/DevUI/DevPanel/TestModes")->GetComponent<TestModes>()->ButtonAddHightestStage(0);
    EXPECT_EQ(Record().highestStage, 1);
    ASSERT_TRUE(store_.HasKey(UserBattleDataBase::kClassName));
    EXPECT_EQ(UserBattleDataBase::FromStored(store_.GetString(UserBattleDataBase::kClassName)), Record());
    EXPECT_EQ(Battle().highestStageText->text, "1 / 3");
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Wait);
    EXPECT_TRUE(Battle().allyList.empty());
    EXPECT_EQ(camera->position(), home);
}

TEST_F(DevSceneTest, HighestStageButtonsAddTheirNumberAndSave) {
    StartDev();
    struct Case {
        const char* button;
        int highest;
    };
    // The rows build on each other from highest stage 1: 1 + 10 = 11, 11 - 1 = 10, 10 + 1 = 11.
    // The number may exceed the three stages of the content.
    const Case cases[] = {{"HighestPlus10Button", 11}, {"HighestMinus1Button", 10}, {"HighestPlus1Button", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Click(std::string("DevPanel/") + c.button);
        EXPECT_EQ(Record().highestStage, c.highest);
        EXPECT_EQ(UserBattleDataBase::FromStored(store_.GetString(UserBattleDataBase::kClassName)).highestStage,
                  c.highest);
        EXPECT_EQ(Battle().highestStageText->text, std::to_string(c.highest) + " / 3");
    }
    // The wider area of highest stage 20 is laid out at once.
    Click("DevPanel/HighestPlus10Button");
    // The table ended at 11, so this press makes it 21, past the stage at which the area widens.
    EXPECT_EQ(Panel().placeXLimit - Panel().placeXOffset, 3.0f);
}

TEST_F(DevSceneTest, RestartLoadsMainAgainThroughStartUp) {
    StartDev();
    // No builder creates this object, so its disappearance shows that the old scene was replaced.
    GameObject::Create("Marker");
    // Keeps the id and not a pointer, since the old view is gone after the reload.
    uint64_t battleBefore = BattleView::Inst()->gameObject()->id();
    Click("DevPanel/RestartButton");
    EXPECT_NE(Find("Marker"), nullptr);  // the scene is loaded at the end of the frame
    Frames(1);
    EXPECT_EQ(Find("Marker"), nullptr);
    EXPECT_EQ(engine::Engine::Get().sceneName(), "Main");
    // The same two frames that StartDev gives start-up to finish.
    Frames(2);
    ASSERT_TRUE(RootSystem::Inst()->startUpFinished());
    EXPECT_NE(BattleView::Inst()->gameObject()->id(), battleBefore);
    EXPECT_NE(Find("mainUI/DevUI/DevPanel"), nullptr);
}

TEST_F(DevSceneTest, AnimationButtonsPlayOnTheSampleRow) {
    StartDev();
    GameObject* row = Find("MainCamera/DevSampleUnits");
    ASSERT_EQ(row->childCount(), 4);  // the first four of the five roster units
    for (const char* button : {"PlayMoveButton", "PlayAttackButton", "PlayDieButton", "PlayIdleButton"}) {
        SCOPED_TRACE(button);
        Click(std::string("DevPanel/") + button);
        // The state name is the button name without the 4 letters of "Play" and the 6 of "Button":
        // PlayMoveButton has 14 letters, and the 4 from position 4 are "Move".
        std::string state = std::string(button).substr(4, std::string(button).size() - 10);
        for (int i = 0; i < row->childCount(); ++i)
            EXPECT_EQ(row->GetChild(i)->GetComponent<engine::Animator>()->currentState(), state);
    }
    // Shown only: they take no room from placement.
    Vector3 p = row->GetChild(0)->position();
    // A query at the unit's own position finds no collider, so overlap tests for placement do not
    // see the row.
    EXPECT_EQ(engine::Physics2D::OverlapBox({p.x, p.y}, {0.4f, 0.4f}), nullptr);
}

TEST_F(DevSceneTest, CanvasPressMakesACopyAndLeavesTheGamesListsAndCountersAlone) {
    StartDev();
    auto* canvas = Find("mainUI/DevUI/DevPanel/PlacePannelCanvas")->GetComponent<PlacePannelCanvas>();
    // The canvas offers all five roster units, unlike the sample row, which stops at four.
    ASSERT_EQ(canvas->unitObjList.size(), 5u);
    Click("DevPanel/CanvasNextUnitButton");
    EXPECT_EQ(canvas->curPlaceUnitObjNumber, 1);
    // The index counts from 0 and the label from 1, so index 1 reads "Unit 2".
    EXPECT_EQ(Find("mainUI/DevUI/DevPanel/CanvasUnitText")->GetComponent<engine::Text>()->text, "Unit 2 Middle");
    Click("DevPanel/CanvasPrevUnitButton");
    Click("DevPanel/CanvasPrevUnitButton");  // stays on the first
    EXPECT_EQ(canvas->curPlaceUnitObjNumber, 0);

    // Taken before the press, to compare with afterwards.
    size_t allies = Battle().allyList.size(), enemies = Battle().enemyList.size();
    int32_t used = Panel().curUsedProvisionsCount;
    // The screen point over the canvas that its camera maps to (3.2, 10).
    Vector3 screen = canvas->eventCamera->WorldToScreenPoint({3.2f, 10, 0});
    int64_t f = engine::Time::frameCount() + 1;
    backend_->Queue(ScriptedInput{f, ScriptedInput::Kind::Press, {screen.x, screen.y}, engine::KeyCode::None, {}});
    backend_->Queue(ScriptedInput{f + 1, ScriptedInput::Kind::Release, {screen.x, screen.y}, engine::KeyCode::None, {}});
    Frames(2);
    // Compared with a tolerance, because the point went from world to screen and back through the
    // camera.
    EXPECT_NEAR(canvas->lastPressPos().x, 3.2f, 1e-3f);
    EXPECT_NEAR(canvas->lastPressPos().y, 10.0f, 1e-3f);
    // The canvas count starts at 60, so the first copy shows 61.
    EXPECT_EQ(canvas->countText->text, "61");
    GameObject* copy = engine::Scene::Current().FindPath("CanvasUnit_1");
    ASSERT_NE(copy, nullptr);
    // The copy snaps to a half-unit cell instead of standing at the press point: x 3.2 lies in the
    // fourth whole unit, and the fourth cell is centred at 4 * 0.5 - 0.25 = 1.75.
    EXPECT_EQ(copy->position(), Vector3(1.75f, 0.75f, 0));
    EXPECT_EQ(Battle().allyList.size(), allies);
    EXPECT_EQ(Battle().enemyList.size(), enemies);
    EXPECT_EQ(Panel().curUsedProvisionsCount, used);
    // The copy stands in the scene, yet the panel does not count it as a placed unit 1.
    EXPECT_EQ(Panel().GetPlacedUnitCount(1), 0);
}
