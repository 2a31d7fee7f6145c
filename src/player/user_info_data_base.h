#pragma once
// The player's settings: music, sound effects, the display language and the first-run steps.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "player/user_data_base.h"

class UserInfoDataBase : public UserDataBaseOf<UserInfoDataBase> {
public:
    static constexpr const char* kClassName = "UserInfoDataBase";
    // The language enumeration's type name in the stored message.
    static constexpr const char* kLanguageType = "SystemLanguage";

    bool soundBgmOn = true;
    bool soundEffectOn = true;
    bool tutorialClear = false;
    bool languageSelectClear = false;
    // The platform's language code: 10 English, 22 Japanese, 23 Korean; others show the keys.
    int32_t language = 23;

    engine::nrbf::Message ToMessage() const;
    static UserInfoDataBase FromMessage(const engine::nrbf::Message& message);
    std::string ToJson() const;
    static UserInfoDataBase FromJson(const nlohmann::json& j);

    friend bool operator==(const UserInfoDataBase& a, const UserInfoDataBase& b) {
        return a.soundBgmOn == b.soundBgmOn && a.soundEffectOn == b.soundEffectOn && a.tutorialClear == b.tutorialClear &&
               a.languageSelectClear == b.languageSelectClear && a.language == b.language;
    }
};
