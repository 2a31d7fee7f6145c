/*
 * Converts the settings record to and from its two outside forms, the stored message and JSON.
 * ToMessage and FromMessage use the same member names, so a renamed or added setting has to change
 * in both. The JSON pair is more lenient on input: FromJson starts from the defaults and replaces
 * only the fields it finds.
 */
#include "player/user_info_data_base.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/nrbf_dotnet.h"
#include "player/record_json.h"

using namespace engine::nrbf;
using user_data_detail::kLibraryName;

Message UserInfoDataBase::ToMessage() const {
    Message m;
    MessageBuilder b(m);
    auto boolean = MemberType::Primitive(PrimitiveType::Boolean);
    // The same type name declares the member below and labels its value in b.Enum, so the two
    // cannot drift apart.
    TypeName languageType = TypeName::Class(kLanguageType, kLibraryName);
    auto cls = b.Class(kClassName, kLibraryName,
                       {{"soundBgmOn", boolean},
                        {"soundEffectOn", boolean},
                        {"tutorialClear", boolean},
                        {"languageSelectClear", boolean},
                        {"language", languageType.AsMember()}});
    // Values are matched to the member list above by position. Four of them are Booleans in a row,
    // so a swapped pair would still compile and store one setting under another's name.
    m.root = &b.New(cls, {Value::Boolean(soundBgmOn), Value::Boolean(soundEffectOn), Value::Boolean(tutorialClear),
                          Value::Boolean(languageSelectClear), b.Enum(languageType, language)});
    return m;
}

UserInfoDataBase UserInfoDataBase::FromMessage(const Message& message) {
    const Object& root = ReadClass(Value::Of(*message.root), kClassName, "the stored record");
    // Each default set here is replaced below; unlike FromJson, there is no branch that keeps one
    // for an absent member.
    UserInfoDataBase r;
    r.soundBgmOn = ReadBoolean(ReadMember(root, "soundBgmOn", kClassName), "UserInfoDataBase.soundBgmOn");
    r.soundEffectOn = ReadBoolean(ReadMember(root, "soundEffectOn", kClassName), "UserInfoDataBase.soundEffectOn");
    r.tutorialClear = ReadBoolean(ReadMember(root, "tutorialClear", kClassName), "UserInfoDataBase.tutorialClear");
    r.languageSelectClear = ReadBoolean(ReadMember(root, "languageSelectClear", kClassName), "UserInfoDataBase.languageSelectClear");
    r.language = ReadEnum(ReadMember(root, "language", kClassName), "UserInfoDataBase.language");
    return r;
}

std::string UserInfoDataBase::ToJson() const {
    // Doubled braces come out as single ones, and fmt prints a bool as true or false, which is
    // already valid JSON.
    return fmt::format(R"({{"soundBgmOn":{},"soundEffectOn":{},"tutorialClear":{},"languageSelectClear":{},"language":{}}})",
                       soundBgmOn, soundEffectOn, tutorialClear, languageSelectClear, language);
}

UserInfoDataBase UserInfoDataBase::FromJson(const nlohmann::json& j) {
    using namespace record_json;
    ExpectObject(j, {"soundBgmOn", "soundEffectOn", "tutorialClear", "languageSelectClear", "language"}, kClassName);
    UserInfoDataBase r;
    // A null result from Field leaves the default in place: {"language":10} changes the language
    // to 10 and keeps soundBgmOn true.
    if (const auto* v = Field(j, "soundBgmOn")) r.soundBgmOn = Bool(*v, "soundBgmOn");
    if (const auto* v = Field(j, "soundEffectOn")) r.soundEffectOn = Bool(*v, "soundEffectOn");
    if (const auto* v = Field(j, "tutorialClear")) r.tutorialClear = Bool(*v, "tutorialClear");
    if (const auto* v = Field(j, "languageSelectClear")) r.languageSelectClear = Bool(*v, "languageSelectClear");
    if (const auto* v = Field(j, "language")) r.language = Int32(*v, "language");
    return r;
}
