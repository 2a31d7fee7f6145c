/*
 * Checks that a change of settings reaches the record in memory, the stored text, the painted
 * buttons and the sound system, and that the tutorial and the language choice come back or stay
 * away as their flags say. The fixture uses one Build function both for the first scene and for a
 * reload of "Main". The late starts paint from the record, so it has to be loaded before StartUp.
 * The registered scene function only builds, so after a reload the tests call Load and StartUp
 * themselves.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "player/user_info_data_base.h"
#include "services/sound_system.h"
#include "setting_fixture.h"
#include "ui/escape_system.h"
#include "ui/rate_popup_view.h"
#include "ui/setting_view.h"
#include "ui/tutorial_view.h"
#include "ui/views_ui_builder.h"

using engine::Color;
using engine::GameObject;

namespace {
// Language codes as the record keeps them. The code 7 used further down lies outside these three
// on purpose.
constexpr int32_t kEnglish = 10, kJapanese = 22, kKorean = 23;
}

// The settings view, the tutorial and the sound system as the main scene builds them; "Main" is
// registered so that a reload can be seen (and rebuilds the same views).
class SettingsTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The scene function holds a pointer to this fixture, so it must not be called once the
        // test is over. It counts the load and builds the views, but runs no late start.
        engine::Engine::Get().RegisterScene("Main", [this] {
            ++mainLoads;
            Build();
        });
        UserInfoDataBase::Load();  // start-up's settings load
        engine::Scene::Current().BeginBuild();
        Build();
        engine::Scene::Current().EndBuild();
        StartUp();
    }
    // A call overwrites sound, setting and tutorial, so after a reload the tests look at the new
    // scene's objects and not at those of the scene before it.
    void Build() {
        GameObject* systems = GameObject::Create("RootSystem");
        GameObject::Create("EscapeSystem", systems)->AddComponent<EscapeSystem>();
        GameObject* soundObj = GameObject::Create("SoundSystem", systems);
        sound = soundObj->AddComponent<SoundSystem>();
        sound->bgmAudioSource = GameObject::Create("Bgm", soundObj)->AddComponent<engine::AudioSource>();
        sound->bgmAudioSource->clip = {"bgm"};
        sound->fxAudioSource = GameObject::Create("Fx", soundObj)->AddComponent<engine::AudioSource>();
        GameObject* mainUI = GameObject::Create("mainUI");
        mainUI->AddComponent<engine::Canvas>();
        setting = BuildSettingView(mainUI, {"https://example.org/terms", "https://example.org/privacy"});
        BuildRatePopup(mainUI);
        tutorial = BuildTutorialView(mainUI);
    }
    // The late starts of start-up, in its order.
    void StartUp() {
        sound->LateStart();
        setting->LateStart();
        tutorial->LateStart();
    }
    engine::Button* ButtonAt(const std::string& path) {
        GameObject* obj = engine::Scene::Current().FindPath(path);
        return obj ? obj->GetComponent<engine::Button>() : nullptr;
    }
    // A button of a view that is open (closed views take no clicks).
    void Click(const std::string& path) {
        // A wrong path is reported by name and the helper returns before it would call Click on
        // null. The ASSERT leaves this helper only; the test itself goes on.
        engine::Button* b = ButtonAt(path);
        ASSERT_NE(b, nullptr) << path;
        b->Click();
    }
    static Color C(const engine::Image* image) { return image->color; }
    int MusicRequests(engine::AudioRequest::Kind kind) const {
        // Counts over all requests recorded so far. Tests therefore take a count first and compare
        // against it: if it was 2, one more start gives 3, that is plays + 1.
        const auto& r = backend_->recorder().requests;
        return static_cast<int>(std::count_if(r.begin(), r.end(), [kind](const auto& q) { return q.kind == kind; }));
    }
    // Parses the text the store holds now. Inst() is the record in memory, so the two differ for
    // as long as a change has not been saved.
    UserInfoDataBase StoredSettings() const { return UserInfoDataBase::FromStored(Stored("UserInfoDataBase")); }
    void ExpectPainted(bool bgm, bool fx) {
        // Index 0 is the On button and index 1 the Off button; the one that matches the setting is
        // white and the other gray. With bgm false, [0] is gray and [1] is white.
        EXPECT_EQ(C(setting->bgmOnOffButtons[0]), bgm ? Color::White() : Color::Gray());
        EXPECT_EQ(C(setting->bgmOnOffButtons[1]), bgm ? Color::Gray() : Color::White());
        EXPECT_EQ(C(setting->soundFxOnOffButtons[0]), fx ? Color::White() : Color::Gray());
        EXPECT_EQ(C(setting->soundFxOnOffButtons[1]), fx ? Color::Gray() : Color::White());
    }

    int mainLoads = 0;
    SoundSystem* sound = nullptr;
    SettingView* setting = nullptr;
    TutorialView* tutorial = nullptr;
};

TEST_F(SettingsTest, StartUpPaintsTheStoredSettings) {
    // The store is empty at the start of a test, so what is painted here are the record's
    // defaults: music and effects on, language Korean.
    ExpectPainted(true, true);
    ASSERT_EQ(setting->languageButtons.size(), 3u);
    EXPECT_EQ(C(setting->languageButtons[0]), Color::White());  // Korean
    EXPECT_EQ(C(setting->languageButtons[1]), Color::Gray());
    EXPECT_EQ(C(setting->languageButtons[2]), Color::Gray());
}

TEST_F(SettingsTest, MusicAndEffectsButtonsSetTheRecordRepaintRefreshTheSoundAndAreOnDiskAtOnce) {
    setting->Open();
    // Start-up may have started the music already, so these counts are the baseline for the checks
    // below.
    int stops = MusicRequests(engine::AudioRequest::Kind::StopMusic);
    int plays = MusicRequests(engine::AudioRequest::Kind::Music);

    Click("mainUI/SettingView/RootView/Panel/BgmRow/OffButton");
    EXPECT_FALSE(UserInfoDataBase::Inst().soundBgmOn);
    EXPECT_FALSE(sound->bgmOn);
    ExpectPainted(false, true);
    EXPECT_EQ(MusicRequests(engine::AudioRequest::Kind::StopMusic), stops + 1);
    // Reads through a second store opened on the same directory, so this passes only if the click
    // flushed the record, not if it merely set it.
    EXPECT_FALSE(UserInfoDataBase::FromStored(OnDisk("UserInfoDataBase")).soundBgmOn);

    // Off again: the same picture, the music stays stopped.
    Click("mainUI/SettingView/RootView/Panel/BgmRow/OffButton");
    ExpectPainted(false, true);
    EXPECT_FALSE(sound->bgmAudioSource->isPlaying());
    // Still the baseline: neither of the two Off clicks asked for the music to start.
    EXPECT_EQ(MusicRequests(engine::AudioRequest::Kind::Music), plays);

    Click("mainUI/SettingView/RootView/Panel/BgmRow/OnButton");
    EXPECT_EQ(MusicRequests(engine::AudioRequest::Kind::Music), plays + 1);

    // With music on, either effects button starts the music again from its start.
    Click("mainUI/SettingView/RootView/Panel/SoundFxRow/OffButton");
    EXPECT_FALSE(UserInfoDataBase::Inst().soundEffectOn);
    EXPECT_FALSE(sound->fxOn);
    ExpectPainted(true, false);
    // Counted from the baseline: music On made the first start, effects Off the second, and
    // effects On below makes the third.
    EXPECT_EQ(MusicRequests(engine::AudioRequest::Kind::Music), plays + 2);
    Click("mainUI/SettingView/RootView/Panel/SoundFxRow/OnButton");
    EXPECT_TRUE(sound->fxOn);
    EXPECT_EQ(MusicRequests(engine::AudioRequest::Kind::Music), plays + 3);

    // Compares the whole record, so the fields that no button touched must survive the trip to
    // disk and back as well.
    EXPECT_EQ(UserInfoDataBase::FromStored(OnDisk("UserInfoDataBase")), UserInfoDataBase::Inst());
}

TEST_F(SettingsTest, ALanguageButtonSavesTheSettingsAndReloadsMain) {
    setting->Open();
    Click("mainUI/SettingView/RootView/Panel/LanguageRow/EnglishButton");
    EXPECT_EQ(UserInfoDataBase::Inst().language, kEnglish);
    EXPECT_EQ(StoredSettings().language, kEnglish);
    EXPECT_EQ(UserInfoDataBase::FromStored(OnDisk("UserInfoDataBase")).language, kEnglish);
    EXPECT_EQ(mainLoads, 0);  // at the end of the frame
    Frames(1);
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(engine::Engine::Get().sceneName(), "Main");

    // The new scene's views paint the new language.
    UserInfoDataBase::Load();
    // The reload has put new views into setting and tutorial, but no late start has run on them
    // yet. This call paints them from the loaded record.
    StartUp();
    EXPECT_EQ(C(setting->languageButtons[0]), Color::Gray());
    EXPECT_EQ(C(setting->languageButtons[1]), Color::White());
}

TEST_F(SettingsTest, TheButtonOfTheCurrentLanguageIsPaintedForEachOfTheThree) {
    // One row is a stored code and the colours expected for it, in the order of languageButtons:
    // Korean, English, Japanese.
    struct Case {
        int32_t language;
        Color korean, english, japanese;
    };
    const Case cases[] = {
        {kKorean, Color::White(), Color::Gray(), Color::Gray()},
        {kEnglish, Color::Gray(), Color::White(), Color::Gray()},
        {kJapanese, Color::Gray(), Color::Gray(), Color::White()},
        {7, Color::Gray(), Color::Gray(), Color::Gray()},  // stored as it came; every text shows its key
    };
    ASSERT_EQ(setting->languageButtons.size(), 3u);
    // Ties index 2 to the Japanese button by its scene path, so that a swapped order in the list
    // is caught here and not mistaken for a wrong colour below.
    EXPECT_EQ(setting->languageButtons[2],
              ButtonAt("mainUI/SettingView/RootView/Panel/LanguageRow/JapaneseButton")->gameObject()
                  ->GetComponent<engine::Image>());
    for (const Case& c : cases) {
        // Called directly because the code 7 has no button to click. A reload that this asks for
        // would come at the end of a frame, and no frame runs in the loop, so the same views stay
        // in place and have to be repainted by hand with RefreshView.
        setting->ButtonLanguage(c.language);
        EXPECT_EQ(StoredSettings().language, c.language);
        setting->RefreshView();
        EXPECT_EQ(C(setting->languageButtons[0]), c.korean) << c.language;
        EXPECT_EQ(C(setting->languageButtons[1]), c.english) << c.language;
        EXPECT_EQ(C(setting->languageButtons[2]), c.japanese) << c.language;
    }
}

TEST_F(SettingsTest, WebPagesOpenTheConfiguredAddresses) {
    setting->Open();
    // Opening a page can be seen here as a log line, so the capture has to span both clicks. The
    // expected addresses are the ones Build hands to BuildSettingView, in the same order.
    engine::Log::StartCapture();
    Click("mainUI/SettingView/RootView/Panel/TermsofUseButton");
    Click("mainUI/SettingView/RootView/Panel/PrivacyPolicyButton");
    std::vector<std::string> lines = engine::Log::StopCapture();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OpenURL: https://example.org/terms"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OpenURL: https://example.org/privacy"), lines.end());
}

TEST_F(SettingsTest, TheRateButtonOpensTheRatingPopup) {
    setting->Open();
    Click("mainUI/SettingView/RootView/Panel/RateButton");
    // The fixture keeps no pointer to the rating popup; it is found through Inst(), which is why
    // Build has to create it along with the settings view.
    ASSERT_NE(RatePopupView::Inst(), nullptr);
    EXPECT_TRUE(RatePopupView::Inst()->IsActive());
}

TEST_F(SettingsTest, FirstRunShowsTheLanguageChoiceOverTheTutorial) {
    // In an empty store neither tutorialClear nor languageSelectClear is set, so both parts are
    // shown at the same time.
    EXPECT_TRUE(tutorial->rootView->activeSelf());
    EXPECT_TRUE(tutorial->languageView->activeSelf());
    // Drawn over the tutorial: a later sibling.
    EXPECT_EQ(tutorial->gameObject()->GetChild(0), tutorial->rootView);
    EXPECT_EQ(tutorial->gameObject()->GetChild(1), tutorial->languageView);
}

TEST_F(SettingsTest, ChoosingKoreanFirstOnlyHidesTheChoice) {
    // Korean is already the current language, so the click changes the flag in memory and hides
    // the choice, with no save and no reload. The text taken here must therefore be unchanged
    // after the click.
    const std::string stored = Stored("UserInfoDataBase");
    Click("mainUI/TutorialView/LanguageView/Panel/KoreanButton");
    EXPECT_FALSE(tutorial->languageView->activeSelf());
    EXPECT_TRUE(tutorial->rootView->activeSelf());
    EXPECT_TRUE(UserInfoDataBase::Inst().languageSelectClear);
    EXPECT_EQ(UserInfoDataBase::Inst().language, kKorean);
    Frames(1);
    EXPECT_EQ(mainLoads, 0);
    EXPECT_EQ(Stored("UserInfoDataBase"), stored);
    DataBaseRoot::SaveUserDataAll();  // the pause or quit save takes the flag along
    EXPECT_TRUE(StoredSettings().languageSelectClear);
}

TEST_F(SettingsTest, ChoosingAnotherLanguageFirstReloadsAndTheChoiceStaysDone) {
    Click("mainUI/TutorialView/LanguageView/Panel/JapaneseButton");
    // This language differs from the current one, so the flag and the language are both stored at
    // once, ahead of the reload. After the reload the flag keeps the choice hidden.
    EXPECT_TRUE(StoredSettings().languageSelectClear);
    EXPECT_EQ(StoredSettings().language, kJapanese);
    Frames(1);
    ASSERT_EQ(mainLoads, 1);
    UserInfoDataBase::Load();
    StartUp();
    EXPECT_FALSE(tutorial->languageView->activeSelf());
    EXPECT_TRUE(tutorial->rootView->activeSelf());  // the tutorial itself was not closed
}

TEST_F(SettingsTest, AClosedTutorialDoesNotComeBackAfterTheSave) {
    // Click calls the button itself, so the language choice lying over the tutorial does not get
    // in the way.
    Click("mainUI/TutorialView/RootView/Panel/CloseButton");
    EXPECT_FALSE(tutorial->rootView->activeSelf());
    EXPECT_TRUE(UserInfoDataBase::Inst().tutorialClear);
    EXPECT_FALSE(StoredSettings().tutorialClear);  // not saved by the button
    DataBaseRoot::SaveUserDataAll();

    // The next run of the game.
    DataBaseRoot::ForgetLoadedRecords();
    // The records in memory were dropped just before, so Load has to read the saved text;
    // otherwise the flag still in memory could make this pass without any save. LoadSceneNow
    // rebuilds the views during the call, so no frame is needed before StartUp.
    engine::Engine::Get().LoadSceneNow("Main");
    UserInfoDataBase::Load();
    StartUp();
    EXPECT_FALSE(tutorial->rootView->activeSelf());
    // The two flags are independent: closing the tutorial sets tutorialClear and leaves
    // languageSelectClear as it was.
    EXPECT_TRUE(tutorial->languageView->activeSelf());  // still never chosen
}
