#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "services/i_late_start.h"
#include "ui/base_view_escape_static.h"

namespace engine {
class Image;
}

// Addresses of the pages the settings view opens; the scene sets them.
struct WebPageSettings {
    std::string termsOfUseUrl;
    std::string privacyPolicyUrl;
};

// Music and effects on or off, the display language, and links to the terms and the privacy
// policy. A language change saves the settings and loads "Main" again.
class SettingView : public BaseViewEscapeStatic<SettingView>, public ILateStart {
public:
    FL_COMPONENT(SettingView)

    // Element 0 is the on-button, element 1 the off-button.
    std::vector<engine::Image*> bgmOnOffButtons;
    std::vector<engine::Image*> soundFxOnOffButtons;
    // Element 0 is the Korean button, element 1 the English one, element 2 the Japanese one.
    std::vector<engine::Image*> languageButtons;
    // Element 0 is the on-button, element 1 the off-button: whether the camera follows the fight
    // (a preference of its own, beside the settings record).
    std::vector<engine::Image*> cameraFollowOnOffButtons;
    WebPageSettings webPages;

    void LateStart() override;
    void RefreshView();
    void ButtonBgmOnOff(bool onOff);
    void ButtonSoundFxOnOff(bool onOff);
    void ButtonCameraFollowOnOff(bool onOff);
    void ButtonLanguage(int32_t num);
    void ButtonTermsofUse();
    void ButtonPrivacyPolicy();

    void RemapReferences(const engine::CloneMap& map) override;
};

// Language codes as the settings record stores them (the platform's numbering).
namespace language_code {
inline constexpr int32_t kEnglish = 10;
inline constexpr int32_t kJapanese = 22;
inline constexpr int32_t kKorean = 23;
}  // namespace language_code

// Saves the settings record now and loads "Main" again, which localizes everything anew.
void SaveSettingsAndReloadMain();
