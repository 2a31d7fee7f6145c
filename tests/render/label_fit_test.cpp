// Every text of the shipped game fits its box in Korean, English and Japanese: the real main scene
// over the shipped content, each view and message opened in turn, every shown text laid out by
// the painter as it draws it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../battle/controller_fixture.h"
#include "battle/result_view.h"
#include "data/game_data_base.h"
#include "data/localize_texts.h"
#include "engine/render/scene_painter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "placement/unit_roster_list.h"
#include "player/user_info_data_base.h"
#include "stattree/stat_tree_view.h"
#include "ui/escape_popup_view.h"
#include "ui/rate_popup_view.h"
#include "ui/setting_view.h"
#include "ui/tutorial_view.h"
#include "ui/unit_info_popup_view.h"

namespace {

// One language to run the tests in. The number goes into UserInfoDataBase::language; the name
// appears in failure messages and in the name of the test.
struct LanguageCase {
    const char* name;
    int32_t language;
};

// GoogleTest finds this through argument-dependent lookup, so a failing parameter is printed as
// "Korean" instead of raw bytes. It must stay in the namespace of LanguageCase.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

// Messages the code shows, by key.
const char* const kMessages[] = {
    "다음 스테이지가 없습니다.", "숫자를 입력해주세요.", "클리어한 스테이지만 입력가능합니다.",
    "하나 이상의 유닛을 배치해야 합니다.", "해당 유닛은 더 이상 배치할 수 없습니다.", "최대 식량을 초과했습니다.",
    "새로운 특성을 찍을 수 있습니다.", "20스테이지 보상으로 배치가능한 공간이 +1 늘어났습니다.",
    "60스테이지 보상으로 배치가능한 공간이 +1 늘어났습니다.", "스탯을 초기화해야 다른 스탯으로 바꿀 수 있습니다.",
};

// Loads the main scene in the language of the parameter, then measures the shown texts after each
// view a test opens. The painter draws into a private 1280x720 surface; its pixels are not looked
// at, what counts is the fit its Layout reports.
class LabelFitTest : public MainSceneTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        painter_ = std::make_unique<engine::ScenePainter>(renderer_);
        std::string error;
        ASSERT_TRUE(painter_->Init(&error)) << error;
    }
    void TearDown() override {
        // The painter goes before the renderer it draws with, and the renderer before the surface
        // it draws on.
        painter_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        MainSceneTest::TearDown();
    }

    void StartShipped(int32_t language, bool firstRunDone = true) {
        // Language and first-run flags are set and saved ahead of LoadSceneNow, so the scene comes
        // up with them already in place. One argument drives both flags: false leaves the tutorial
        // and the language choice still to be done.
        UserInfoDataBase& info = UserInfoDataBase::Inst();
        info.language = language;
        info.tutorialClear = firstRunDone;
        info.languageSelectClear = firstRunDone;
        info.Save();
        Record().highestStage = 20;
        // The folder is switched before the content is reset and the scene loaded, so that what is
        // read from here on is the shipped data.
        SetContentDir(FL_SOURCE_DIR "/content");
        ResetMainSceneContent();
        RegisterMainScene();
        engine::Engine::Get().LoadSceneNow("Main");
        Frames(2);
        ASSERT_TRUE(RootSystem::Inst()->startUpFinished()) << RootSystem::Inst()->startUpError();
    }

    // Every text drawn now that does not fit its box, once per path and text.
    void ExpectShownTextsFit(const std::string& where) {
        painter_->Paint();
        for (engine::Graphic* g : engine::EventSystem::DrawOrder()) {
            // Null for graphics that are not texts, which the next check skips along with texts
            // that are empty or fully transparent.
            auto* text = dynamic_cast<engine::Text*>(g);
            auto* rt = g->gameObject()->GetComponent<engine::RectTransform>();
            if (!text || !rt || text->text.empty() || !(text->color.a > 0)) continue;
            engine::FittedText f = painter_->Layout(*text, rt->ScreenRect());
            std::string path = text->gameObject()->Path();
            // The insert happens for a misfit alone, and its second is false for a pair seen
            // before. A label that stays on screen through all 14 roster pages is thus reported
            // once, under the first view it was met in.
            if (!f.fits && reported_.insert(path + text->text).second)
                ADD_FAILURE() << GetParam().name << ", " << where << ": " << path << " \"" << text->text
                              << "\" does not fit its " << rt->ScreenRect().width << " x " << rt->ScreenRect().height
                              << " box";
        }
    }

    // Filled over one whole test. GoogleTest makes a new fixture object for each test, so every
    // language reports its own misfits.
    std::set<std::string> reported_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::ScenePainter> painter_;
};

TEST_P(LabelFitTest, EveryShownTextFitsItsBoxInEveryView) {
    StartShipped(GetParam().language);
    PlacePannel& panel = Panel();
    for (int grade = 1; grade <= 14; ++grade) {
        PlacePannelButtonChangeGrade(panel, grade);
        ExpectShownTextsFit("roster page " + std::to_string(grade));
    }
    PlacePannelButtonChangeGrade(panel, 1);

    UnitInfoPopupView* info = UnitInfoPopupView::Inst();
    for (const BaseUnitData& row : GameDataBase::Inst()->unitDatas) {
        info->Open(row);
        ExpectShownTextsFit("unit info " + std::to_string(row.idx));
    }
    // Four explanations by fixed number, then those the stat lines of the popup refer to.
    std::vector<int32_t> explanations = {100, 101, 102, 103};
    for (const auto& line : UnitInfoPopupView::StatLines()) explanations.push_back(line.infoNum);
    for (int32_t num : explanations) {
        info->ButtonShowStatInfo(num);
        ExpectShownTextsFit("explanation " + std::to_string(num));
        // The explanation opens in the message popup while the unit info stays open beneath, so it
        // is closed each round and the unit info once after the loop.
        Popup().Close();
    }
    info->Close();

    for (const char* key : kMessages) {
        // The Korean sentence is the lookup key; the same key is passed on as the place, so a
        // misfit in any language can be traced to its entry in kMessages.
        Popup().Open(Localized(key));
        ExpectShownTextsFit(key);
        Popup().Close();
    }
    Popup().Open(Localized("새로운 병사를 사용할 수 있습니다."), "1");  // with an icon
    ExpectShownTextsFit("unlock message");
    Popup().Close();

    StatTreeView::Inst()->Open();
    ExpectShownTextsFit("stat tree");
    StatTreeView::Inst()->Close();
    SettingView::Inst()->Open();
    ExpectShownTextsFit("settings");
    // Opened over the settings, which are closed after it.
    RatePopupView::Inst()->Open();
    ExpectShownTextsFit("rating");
    RatePopupView::Inst()->Close();
    SettingView::Inst()->Close();
    EscapePopupView::Inst()->Open();
    ExpectShownTextsFit("exit confirmation");
    EscapePopupView::Inst()->Close();

    // The battle gets a unit first: one of the messages above says that at least one has to be
    // placed.
    panel.CreateUnit(1, {15.25f, 20.25f}, true);
    Battle().ButtonPlayBattle();
    ExpectShownTextsFit("battle");
    Battle().resultView->Open(true);
    ExpectShownTextsFit("won");
    Battle().resultView->Open(false);
    ExpectShownTextsFit("lost");
}

TEST_P(LabelFitTest, TheFirstRunScreensFit) {
    StartShipped(GetParam().language, false);
    ExpectShownTextsFit("language choice");
    TutorialView* tutorial = engine::Scene::Current().FindPath("mainUI/TutorialView")->GetComponent<TutorialView>();
    // Hides the language choice measured just before, to measure the tutorial without it.
    tutorial->languageView->SetActive(false);
    ExpectShownTextsFit("tutorial");
}

const LanguageCase kLanguages[] = {{"Korean", 23}, {"English", 10}, {"Japanese", 22}};
// The generator gives names such as Languages/LabelFitTest.TheFirstRunScreensFit/Korean.
// GoogleTest accepts letters, digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Languages, LabelFitTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

}  // namespace
