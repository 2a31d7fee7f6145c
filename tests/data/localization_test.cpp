/*
 * Checks the translation of texts at three levels: a single lookup by key and language code, a
 * pass over the Text components of an object tree, and a lookup that takes its language from the
 * saved settings. The fixture puts a small table into a GameDataBase component in the current
 * scene, which is cleared after each test. A lookup that finds nothing usable gives back the key
 * itself, and the pass relies on this to leave other texts alone. The last test sets up a
 * temporary store first, because the settings record is read from it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/game_data_base.h"
#include "data/localize_texts.h"
#include "engine/game_object.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "player/data_base_root.h"
#include "player/user_info_data_base.h"

namespace {

constexpr int32_t kEnglish = 10;
constexpr int32_t kJapanese = 22;
constexpr int32_t kKorean = 23;

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::GameObject::Create("GameDataBase")->AddComponent<GameDataBase>();
        // The columns are idx, uid, KR, EN and JP. The uid is the key of a lookup, and the first
        // row with a matching uid wins, which is why the fifth row cannot be reached.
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
    // Codes 11 and 24 lie right beside the English and Korean ones, so a comparison by range
    // instead of equality would be caught.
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

TEST_F(LocalizationTest, PassTranslatesInactiveTextsAndASecondPassOnlyFollowsKeys) {
    // In Korean the entry "power" translates to "위력", itself a key that translates further.
    db->localizationsDatas.push_back({6, "power", "위력", "Power", "威力"});
    // Makes a chain in Korean: power gives 위력, and 위력 gives 힘. One pass must take one step only.
    db->localizationsDatas.push_back({7, "위력", "힘", "Power", "威力"});

    auto* root = engine::GameObject::Create("MainUI");
    auto* panel = engine::GameObject::Create("Panel", root);
    auto* hidden = engine::GameObject::Create("Hidden", panel);
    auto add = [](engine::GameObject* obj, const char* text) {
        auto* t = obj->AddComponent<engine::Text>();
        t->text = text;
        return t;
    };
    engine::Text* rootText = add(root, "Small");
    engine::Text* panelText = add(panel, "power");
    engine::Text* hiddenText = add(hidden, "식량");
    engine::Text* disabledText = add(panel, "없는 키");
    hidden->SetActive(false);
    disabledText->SetEnabled(false);

    // The pass uses the text currently shown as the key and overwrites it, so the original key is
    // gone afterwards and a second pass starts from the translation.
    LocalizeTexts(root, kKorean);
    EXPECT_EQ(rootText->text, "소형");
    EXPECT_EQ(panelText->text, "위력");
    EXPECT_EQ(hiddenText->text, "식량");
    EXPECT_EQ(disabledText->text, "없는 키");

    LocalizeTexts(root, kKorean);
    EXPECT_EQ(rootText->text, "소형") << "a translation that is no key stays";
    EXPECT_EQ(panelText->text, "힘") << "a translation that is a key is translated again";

    hiddenText->text = "식량";
    // This pass is the real check for inactive objects: in Korean 식량 translates to itself, so the
    // passes above could not show whether the hidden text was visited.
    LocalizeTexts(root, kEnglish);
    EXPECT_EQ(hiddenText->text, "Provisions") << "inactive objects are translated too";
    hidden->SetActive(true);
    EXPECT_EQ(hiddenText->text, "Provisions");
}

TEST_F(LocalizationTest, LookupAndLoadFollowTheSettingsRecord) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // store.
    const auto dir = std::filesystem::temp_directory_path() / ("fl-localization-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Log::SetQuiet(true);
    engine::KvStore store(dir.string());
    engine::KvStore::SetCurrent(&store);
    // Drops records loaded by earlier tests, after the new store is in place. The next use of
    // UserInfoDataBase then starts from the empty store and gets the defaults.
    DataBaseRoot::ForgetLoadedRecords();

    EXPECT_EQ(db->FindLocalizationsText("Small"), "소형") << "a new settings record is Korean";
    UserInfoDataBase::Inst().language = kEnglish;
    EXPECT_EQ(db->FindLocalizationsText("식량"), "Provisions");
    UserInfoDataBase::Inst().language = kJapanese;
    EXPECT_EQ(db->FindLocalizationsText("배치"), "編成");
    UserInfoDataBase::Inst().language = 6;
    EXPECT_EQ(db->FindLocalizationsText("식량"), "식량");

    // Each source is a file name, used for error places, and its text. Loading replaces the
    // fixture's rows with those read from here.
    db->unitDataText = {"units.json", R"([{"idx": 4, "name": "궁수"}])"};
    db->localizationsDataText = {"localization.json", R"([{"uid": "궁수", "EN": "Archer"}])"};
    DataBaseRoot::LoadGameData();
    ASSERT_NE(db->FindUnitDataOfIdx(4), nullptr);
    // The language is passed explicitly because the settings still hold 6, for which the lookup
    // would return the key.
    EXPECT_EQ(db->FindLocalizationsText("궁수", kEnglish), "Archer");

    // The records are forgotten and the global pointer is reset before the store is closed. The
    // store is a local variable, so a pointer left behind would outlive it.
    DataBaseRoot::ForgetLoadedRecords();
    engine::KvStore::SetCurrent(nullptr);
    store.Close();
    engine::Log::SetQuiet(false);
    std::filesystem::remove_all(dir);
}
