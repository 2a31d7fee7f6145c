#include <gtest/gtest.h>

#include "data/game_data_base.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace {

constexpr int32_t kEnglish = 10;
constexpr int32_t kJapanese = 22;
constexpr int32_t kKorean = 23;

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::GameObject::Create("GameDataBase")->AddComponent<GameDataBase>();
        db->localizationsDatas = {
            {1, "식량", "식량", "Provisions", "食糧"},
            {2, "배치", "배치", "", "編成"},         // no English
            {3, "Small", "소형", "Small", "小型"},  // Korean differs from the key
            {4, "대상", "", "Targets", ""},          // no Korean, no Japanese
            {5, "식량", "다른", "Other", "別"},      // duplicate key: never found
        };
    }
    void TearDown() override { engine::Scene::Current().Clear(); }
    GameDataBase* db = nullptr;
};

}  // namespace

TEST_F(LocalizationTest, LanguageCodesAndFallbacksToTheKey) {
    struct Case {
        const char* uid;
        int32_t language;
        const char* expected;
    };
    const Case cases[] = {
        {"식량", kEnglish, "Provisions"},
        {"식량", kJapanese, "食糧"},
        {"식량", kKorean, "식량"},
        {"배치", kEnglish, "배치"},  // empty translation shows the key
        {"배치", kJapanese, "編成"},
        {"Small", kKorean, "소형"},
        {"대상", kKorean, "대상"},
        {"대상", kJapanese, "대상"},
        {"대상", kEnglish, "Targets"},
        {"없는 키", kEnglish, "없는 키"},  // unknown key, every language
        {"없는 키", kJapanese, "없는 키"},
        {"없는 키", kKorean, "없는 키"},
        {"식량", 0, "식량"},  // any other language code shows the key
        {"식량", 11, "식량"},
        {"Small", 24, "Small"},
        {"Small", -1, "Small"},
        {"small", kKorean, "small"},  // keys match letter case exactly
        {"", kEnglish, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db->FindLocalizationsText(c.uid, c.language), c.expected) << c.uid << " in " << c.language;
    }
}
