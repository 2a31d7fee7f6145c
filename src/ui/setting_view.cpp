/*
 * Writes each choice into its store and saves it at once. Sound and language live in the user info
 * record, the camera choice in BattlePreferences, so the two are loaded and saved apart. The view
 * keeps no copy of the state: RefreshView reads the stores and paints the buttons from them. A
 * language change repaints nothing here, since it loads the scene again.
 */
#include "ui/setting_view.h"

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/ui/graphic.h"
#include "player/battle_preferences.h"
#include "player/data_base_root.h"
#include "player/user_info_data_base.h"
#include "services/sound_system.h"

namespace {

// Lists shorter than two and null entries are allowed; what is there is painted. With
// firstIsCurrent false, element 0 turns gray and element 1 white.
void PaintPair(std::vector<engine::Image*>& buttons, bool firstIsCurrent) {
    const engine::Color on = engine::Color::White(), off = engine::Color::Gray();
    if (buttons.size() > 0 && buttons[0]) buttons[0]->color = firstIsCurrent ? on : off;
    if (buttons.size() > 1 && buttons[1]) buttons[1]->color = firstIsCurrent ? off : on;
}

void PaintOne(std::vector<engine::Image*>& buttons, size_t i, bool current) {
    if (i < buttons.size() && buttons[i]) buttons[i]->color = current ? engine::Color::White() : engine::Color::Gray();
}

void RefreshSound() {
    if (SoundSystem* sound = SoundSystem::Inst()) sound->RefreshSoundOnOff();
}

// A save point: a settings change is on disk at once.
void SaveSettings() {
    // Save comes before the flush so that the flush carries the new values.
    UserInfoDataBase::Inst().Save();
    DataBaseRoot::FlushStore();
}

}  // namespace

void SaveSettingsAndReloadMain() {
    SaveSettings();
    engine::Engine::Get().LoadScene("Main");
}

void SettingView::LateStart() { RefreshView(); }

void SettingView::RefreshView() {
    const UserInfoDataBase& info = UserInfoDataBase::Inst();
    PaintPair(bgmOnOffButtons, info.soundBgmOn);
    PaintPair(soundFxOnOffButtons, info.soundEffectOn);
    PaintPair(cameraFollowOnOffButtons, BattlePreferences::Load().cameraFollow);
    PaintOne(languageButtons, 0, info.language == language_code::kKorean);
    PaintOne(languageButtons, 1, info.language == language_code::kEnglish);
    // Every language the game offers shows which one is current, Japanese too.
    PaintOne(languageButtons, 2, info.language == language_code::kJapanese);
}

void SettingView::ButtonBgmOnOff(bool onOff) {
    UserInfoDataBase::Inst().soundBgmOn = onOff;
    RefreshView();
    RefreshSound();
    SaveSettings();
}

void SettingView::ButtonSoundFxOnOff(bool onOff) {
    UserInfoDataBase::Inst().soundEffectOn = onOff;
    RefreshView();
    RefreshSound();
    SaveSettings();
}

void SettingView::ButtonCameraFollowOnOff(bool onOff) {
    // Loads the whole set and changes one field, so Save writes the other preferences back as they
    // were.
    BattlePreferences prefs = BattlePreferences::Load();
    prefs.cameraFollow = onOff;
    prefs.Save();
    DataBaseRoot::FlushStore();  // a settings change is a save point
    // Must follow Save, because RefreshView loads the preferences again.
    RefreshView();
}

void SettingView::ButtonLanguage(int32_t num) {
    UserInfoDataBase::Inst().language = num;
    SaveSettingsAndReloadMain();
}

void SettingView::ButtonTermsofUse() { engine::Application::OpenURL(webPages.termsOfUseUrl); }

void SettingView::ButtonPrivacyPolicy() { engine::Application::OpenURL(webPages.privacyPolicyUrl); }

void SettingView::RemapReferences(const engine::CloneMap& map) {
    BaseViewEscapeStatic<SettingView>::RemapReferences(map);
    // By reference, so Fix can replace the pointer inside the list.
    for (engine::Image*& image : bgmOnOffButtons) map.Fix(image);
    for (engine::Image*& image : soundFxOnOffButtons) map.Fix(image);
    for (engine::Image*& image : languageButtons) map.Fix(image);
    for (engine::Image*& image : cameraFollowOnOffButtons) map.Fix(image);
}
