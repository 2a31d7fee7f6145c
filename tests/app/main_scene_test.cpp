/*
 * Starts the main scene through the shared fixture and checks how it is put together: objects by
 * path, single managers, buttons, layout and sprite names. Whatever a test needs the scene to
 * load, such as a placed unit, a highest stage or a content file, is set before Start, because the
 * scene is built from it there. After that the tests act as a player would, by finding a button by
 * path and clicking it, and read the result from the battle view, the player's record or the
 * captured log. Object paths are therefore part of what is tested: renaming or moving an object in
 * the scene breaks these lookups.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "../battle/controller_fixture.h"
#include "battle/camera_mover.h"
#include "battle/hp_bar_view.h"
#include "battle/result_view.h"
#include "data/game_data_base.h"
#include "data/web_pages.h"
#include "services/color_system.h"
#include "services/object_pool.h"
#include "services/root_system.h"
#include "services/sound_system.h"
#include "services/sprite_system.h"
#include "ui/escape_system.h"
#include "ui/toggle_button_system.h"
#include "engine/camera.h"
#include "engine/render/sprite_cache.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

using MainSceneLayoutTest = MainSceneTest;

TEST_F(MainSceneLayoutTest, ScriptsFindTheBattleObjectsByPath) {
    Start();
    const char* paths[] = {
        "MainCamera", "RootSystem", "RootSystem/GameDataBase", "RootSystem/SoundSystem", "RootSystem/EscapeSystem",
        "Battlefield/AllyPlaceArea", "Battlefield/EnemyPlaceArea", "BattleView", "BattleView/CameraMover",
        "mainUI", "mainUI/PlacePannel", "mainUI/HpBarView", "mainUI/ResultView", "mainUI/SimplePopupView",
        "mainUI/PlayButton", "mainUI/PauseButton", "mainUI/ContinueButton", "mainUI/HighestStageText",
        "mainUI/CurStageText", "mainUI/StageControls/StageNumInput", "mainUI/StageControls/StageChangeButton",
        "mainUI/StageControls/ResetStageButton", "mainUI/StageControls/NextStageButton",
    };
    // A missing object is reported with its path and the loop goes on, so one run lists the other
    // missing ones too.
    for (const char* path : paths) EXPECT_NE(Find(path), nullptr) << path;
    BattleView& b = Battle();
    // The pointers are compared for identity, so a field wired to the same kind of component on
    // another object fails here.
    EXPECT_EQ(b.cameraMover, Find("BattleView/CameraMover")->GetComponent<CameraMover>());
    EXPECT_EQ(b.placePannel, Find("mainUI/PlacePannel")->GetComponent<PlacePannel>());
    EXPECT_EQ(b.hpBarView, Find("mainUI/HpBarView")->GetComponent<HpBarView>());
    EXPECT_EQ(b.resultView, Find("mainUI/ResultView")->GetComponent<ResultView>());
    EXPECT_NE(b.highestStageText, nullptr);
    EXPECT_NE(b.curStageText, nullptr);
    EXPECT_NE(b.stageNumInput, nullptr);
    EXPECT_NE(b.statNoticeIconObj, nullptr);
}

TEST_F(MainSceneLayoutTest, EveryManagerExistsOnceInTheScene) {
    Start();
    // The component type is taken from the pointer each Inst() returns. An ASSERT inside the
    // lambda leaves only the lambda, so a manager that is missing does not keep the later ones
    // from being checked.
    auto once = [](auto* inst, const char* path) {
        using T = std::remove_pointer_t<decltype(inst)>;
        int count = 0;
        // The comparison adds 0 or 1 for each object, so the count is the number of objects that
        // carry the component.
        for (engine::GameObject* obj : engine::Scene::Current().AllObjects()) count += obj->GetComponent<T>() != nullptr;
        EXPECT_EQ(count, 1) << path;
        ASSERT_NE(inst, nullptr) << path;
        EXPECT_EQ(inst->gameObject()->Path(), path);
    };
    once(GameDataBase::Inst(), "RootSystem/GameDataBase");
    once(RootSystem::Inst(), "RootSystem");
    once(BattleView::Inst(), "BattleView");
    once(SoundSystem::Inst(), "RootSystem/SoundSystem");
    once(SpriteSystem::Inst(), "RootSystem/SpriteSystem");
    once(EscapeSystem::Inst(), "RootSystem/EscapeSystem");
    once(ColorSystem::Inst(), "RootSystem/ColorSystem");
    once(ToggleButtonSystem::Inst(), "RootSystem/ToggleButtonSystem");
    once(ObjectPool::Inst(), "RootSystem/ObjectPool");
}

TEST_F(MainSceneLayoutTest, TheStartUpTimeIsWrittenButShownOnlyToDevelopers) {
    Start();
    engine::Text* debug = RootSystem::Inst()->debugText;
    ASSERT_NE(debug, nullptr);
    EXPECT_FALSE(debug->text.empty());
    // Checked through the hierarchy, so it does not matter whether the text's own object or a
    // parent of it is switched off.
    EXPECT_FALSE(debug->gameObject()->activeInHierarchy());
}

TEST_F(MainSceneLayoutTest, TheSettingsPagesAreTheContentsAddresses) {
    // The file must be there before Start. The stream is a temporary, closed at the end of its
    // statement, so the whole text is written by then.
    std::filesystem::create_directories(dir_ / "content");
    std::ofstream(dir_ / "content" / kWebPagesFile)
        << R"({"termsOfUse": "https://pages.example/terms", "privacyPolicy": "https://pages.example/privacy"})";
    Start();
    // The two page buttons sit inside the settings view, so it is opened first. The log capture
    // begins after that and holds only what the page buttons cause.
    Find("mainUI/SettingButton")->GetComponent<engine::Button>()->Click();
    engine::Log::StartCapture();
    for (const char* button : {"TermsofUseButton", "PrivacyPolicyButton"})
        Find(std::string("mainUI/SettingView/RootView/Panel/") + button)->GetComponent<engine::Button>()->Click();
    std::vector<std::string> lines = engine::Log::StopCapture();
    // The search compares whole lines, so an address with anything added or cut off does not
    // match.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OpenURL: https://pages.example/terms"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OpenURL: https://pages.example/privacy"), lines.end());
}

TEST_F(MainSceneLayoutTest, TheBattleButtonsReachTheController) {
    // Play is pressed with one unit already in the deck, and a highest stage of 3 leaves room for
    // the stage changes below.
    Record().GetCurPlaceDeck() = {UserBattleDataBase::UnitPlaceData(1, {2.25f, 1.75f})};
    Record().highestStage = 3;
    Start();
    auto click = [&](const std::string& path) { Find(path)->GetComponent<engine::Button>()->Click(); };
    click("mainUI/PlayButton");
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Play);
    click("mainUI/PauseButton");
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Pause);
    click("mainUI/ContinueButton");
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Play);
    // Leaves the running battle for the view in which the stage controls are used.
    Battle().OpenView();
    click("mainUI/StageControls/NextStageButton");
    EXPECT_EQ(Record().lateSelectStageNum, 2);
    click("mainUI/StageControls/ResetStageButton");
    // A reset keeps the selected stage: it was 2 after the next-stage button and must still be 2.
    EXPECT_EQ(Record().lateSelectStageNum, 2);
    // Stands in for typing into the field. The button must then carry the number to both the
    // record and the label.
    Battle().stageNumInput->text = "3";
    click("mainUI/StageControls/StageChangeButton");
    EXPECT_EQ(Record().lateSelectStageNum, 3);
    EXPECT_EQ(Battle().curStageText->text, "3");
}

TEST_F(MainSceneLayoutTest, TheTopBarLeavesTheTopRowOfBothPlacementAreasInView) {
    Record().GetCurPlaceDeck() = {UserBattleDataBase::UnitPlaceData(1, {2.25f, 1.75f})};
    Start();
    // A figure standing in an area's top row rises about 0.6 above the area's top edge (the
    // giants most); the bar's lower edge must stay above that.
    auto clearLine = [&](const char* area) {
        // The object's position is taken as the lower edge of the area. An area at height 1 that
        // is 3.5 tall gives 1 + 3.5 + 0.6 = 5.1 in world units, which the camera turns into a
        // screen height.
        auto* sprite = Find(area)->GetComponent<engine::SpriteRenderer>();
        engine::Vector3 top = sprite->gameObject()->position();
        top.y += sprite->size.y + 0.6f;
        return engine::Camera::main()->WorldToScreenPoint(top).y;
    };
    // The bar has to clear both areas, so the higher of the two lines counts. It is worked out
    // once, before Play, and used for both checks below.
    const float line = std::max(clearLine("Battlefield/AllyPlaceArea"), clearLine("Battlefield/EnemyPlaceArea"));
    auto expectAbove = [&](const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            engine::GameObject* obj = Find(path);
            ASSERT_NE(obj, nullptr) << path;
            EXPECT_TRUE(obj->activeInHierarchy()) << path;
            // Screen y grows upwards here: r.y is the lower edge, held against the line, and r.y +
            // r.height is the upper edge, which may not pass 720.
            engine::Rect r = obj->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_GE(r.y, line) << path;
            EXPECT_LE(r.y + r.height, 720) << path;
        }
    };
    expectAbove({"mainUI/StageChip", "mainUI/CurStageText", "mainUI/HighestStageText",
                 "mainUI/StageControls/StageNumInput", "mainUI/StageControls/StageChangeButton",
                 "mainUI/StageControls/ResetStageButton", "mainUI/StageControls/NextStageButton",
                 "mainUI/ClearAllButton", "mainUI/SettingButton", "mainUI/StatTreeButton"});
    Find("mainUI/PlayButton")->GetComponent<engine::Button>()->Click();
    // Stops the test if the battle did not start, since the second list names what must be visible
    // during play.
    ASSERT_EQ(Battle().curBattleStateType, BattleStateType::Play);
    expectAbove({"mainUI/StageChip", "mainUI/HpBarView", "mainUI/PauseButton", "mainUI/ContinueButton"});
}

TEST_F(MainSceneLayoutTest, EverySpriteTheScreensAndTheFieldNameIsDrawn) {
    // A glyph or face that the art generator does not draw leaves a plain box in its place.
    Record().GetCurPlaceDeck() = {UserBattleDataBase::UnitPlaceData(1, {2.25f, 1.75f})};
    Start();
    int named = 0;
    for (engine::GameObject* obj : engine::Scene::Current().AllObjects()) {
        // An object may carry both an image and a sprite renderer, so both names are collected
        // before checking.
        std::vector<std::string> sprites;
        if (auto* image = obj->GetComponent<engine::Image>()) sprites.push_back(image->sprite);
        if (auto* renderer = obj->GetComponent<engine::SpriteRenderer>()) sprites.push_back(renderer->sprite);
        for (const std::string& sprite : sprites) {
            // An empty name asks for no sprite, so it is neither checked nor counted.
            if (sprite.empty()) continue;
            ++named;
            EXPECT_FALSE(engine::SpriteCache::PathOf(sprite).empty()) << obj->Path() << ": " << sprite;
        }
    }
    // Guards against a pass with nothing checked: a scene that came up nearly empty would give the
    // loop no names to fail on.
    EXPECT_GT(named, 50);
}

}  // namespace
