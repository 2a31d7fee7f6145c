/*
 * Shows the panels whose flags in the user info record are not yet set, and sets those flags as
 * the player goes on.
 */
#include "ui/tutorial_view.h"

#include "engine/game_object.h"
#include "player/user_info_data_base.h"
#include "ui/setting_view.h"

void TutorialView::LateStart() {
    const UserInfoDataBase& info = UserInfoDataBase::Inst();
    if (languageView) languageView->SetActive(!info.languageSelectClear);
    if (rootView) rootView->SetActive(!info.tutorialClear);
}

void TutorialView::ButtonCloseView() {
    // Stored with everything else when the application pauses or quits.
    UserInfoDataBase::Inst().tutorialClear = true;
    if (rootView) rootView->SetActive(false);
}

void TutorialView::ButtonLanguage(int32_t num) {
    UserInfoDataBase& info = UserInfoDataBase::Inst();
    // Set before the branch, so a reload saves it with the language and LateStart then hides the
    // panel.
    info.languageSelectClear = true;
    // Korean skips the reload: the panel is hidden and info.language stays as it is.
    if (num == language_code::kKorean) {
        if (languageView) languageView->SetActive(false);
        return;
    }
    info.language = num;
    SaveSettingsAndReloadMain();
}

void TutorialView::RemapReferences(const engine::CloneMap& map) {
    map.Fix(rootView);
    map.Fix(languageView);
}
