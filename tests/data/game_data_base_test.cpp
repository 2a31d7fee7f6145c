/*
 * Exercises the lookups and the loading of GameDataBase on small tables built by hand, so nothing
 * here depends on the shipped content. The fixture places a database in the current scene with
 * empty stage and stat-tree lists; a test then fills a list directly, or sets both JSON texts and
 * calls Load. The results show two kinds of lookup: asking for an absent stage creates it, while
 * asking for an absent unit or stat-tree row gives null.
 */
#include <gtest/gtest.h>

#include "data/content_error.h"
#include "data/game_data_base.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace {

class GameDataBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::GameObject::Create("GameDataBase")->AddComponent<GameDataBase>();
        // The lists start out empty but present, so tests can push into them at once. One test
        // resets the stage list to try the case without it.
        db->stageDatas = std::make_shared<StageDataList>();
        db->statTreeDatas = std::make_shared<StatTreeDataList>();
    }
    void TearDown() override { engine::Scene::Current().Clear(); }

    // Appends stages in the order given, gaps included. Their placeLevel of 6 differs from the 5
    // of a stage the database creates, which lets tests tell the two apart.
    void SetStages(std::initializer_list<int32_t> numbers) {
        for (int32_t n : numbers) {
            StageData stage;
            stage.idx = n;
            stage.placeLevel = 6;
            stage.enemyDatas.push_back({1, CustomVector2(0.25f, 0.25f)});
            db->stageDatas->lists.push_back(stage);
        }
    }
    // Keeps the stored order, so a comparison also shows whether the list was sorted.
    std::vector<int32_t> StageNumbers() const {
        std::vector<int32_t> out;
        for (const auto& s : db->stageDatas->lists) out.push_back(s.idx);
        return out;
    }

    // Belongs to the scene, which TearDown clears, so the pointer must not be used after that.
    GameDataBase* db = nullptr;
};

}  // namespace

TEST_F(GameDataBaseTest, IsTheSceneSingleton) { EXPECT_EQ(GameDataBase::Inst(), db); }

TEST_F(GameDataBaseTest, AskingForTheStageAfterTheLastAppendsAnEmptyOne) {
    SetStages({1, 2, 3});
    EXPECT_EQ(db->GetLastStageNum(), 3);
    EXPECT_EQ(db->FindStageDataOfIdx(2)->placeLevel, 6);

    StageData* created = db->FindStageDataOfIdx(4);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->idx, 4);
    EXPECT_EQ(created->placeLevel, 5);
    EXPECT_TRUE(created->enemyDatas.empty());
    EXPECT_EQ(db->GetLastStageNum(), 4);
    // The result points into the list itself and not at a copy, so edits through it reach the
    // stored stage. Adding stages later can move the elements and leave such a pointer dangling.
    EXPECT_EQ(&db->stageDatas->lists.back(), created);
    EXPECT_EQ(db->FindStageDataOfIdx(4), created) << "the created stage is found again, not created twice";
}

TEST_F(GameDataBaseTest, GapInStageNumbersCountsEntriesAndFillsTheGapInOrder) {
    SetStages({1, 2, 4});
    EXPECT_EQ(db->GetLastStageNum(), 3) << "a count, not the largest idx";
    // Stage 3 is absent though the count is already 3, so the lookup must go by idx and not by the
    // size of the list.
    StageData* three = db->FindStageDataOfIdx(3);
    EXPECT_EQ(three->idx, 3);
    EXPECT_TRUE(three->enemyDatas.empty());
    EXPECT_EQ(StageNumbers(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(db->GetLastStageNum(), 4);
    EXPECT_EQ(db->FindStageDataOfIdx(4)->placeLevel, 6) << "existing stages keep their data after the sort";
}

TEST_F(GameDataBaseTest, MissingStageListIsCreatedOnDemand) {
    db->stageDatas.reset();
    EXPECT_EQ(db->GetLastStageNum(), 0);
    EXPECT_EQ(db->FindStageDataOfIdx(1)->idx, 1);
    EXPECT_EQ(db->GetLastStageNum(), 1);
}

TEST_F(GameDataBaseTest, DuplicateRosterRowsAnswerWithTheFirst) {
    // Grades in the text count from 0, so the two rows with grade 1 belong to grade2.
    db->unitDataText = {"units.json", R"([
        {"idx": 5, "name": "first", "grade": 1},
        {"idx": 2, "name": "other", "grade": 0},
        {"idx": 5, "name": "second", "grade": 1}
    ])"};
    // Load parses both texts, so the one not under test gets a valid empty array.
    db->localizationsDataText = {"localization.json", "[]"};
    db->Load();
    ASSERT_EQ(db->unitDatas.size(), 3u);
    EXPECT_EQ(db->FindUnitDataOfIdx(5)->name, "first");
    EXPECT_EQ(db->FindUnitDataOfIdx(5), &db->unitDatas[0]);
    EXPECT_EQ(db->FindUnitDataOfIdx(9), nullptr);

    auto grade2 = db->GetTargetGradeUnitsAll(UnitGradeType::grade2);
    // Duplicates hide each other in the lookup by idx only; the list by grade returns both, in
    // file order.
    ASSERT_EQ(grade2.size(), 2u);
    EXPECT_EQ(grade2[0]->name, "first");
    EXPECT_EQ(grade2[1]->name, "second");
    EXPECT_TRUE(db->GetTargetGradeUnitsAll(UnitGradeType::grade14).empty());
}

TEST_F(GameDataBaseTest, StatTreeLookupTakesTheFirstRowOfThatIdx) {
    StatTreeData a;
    a.idx = 3;
    a.requiredHighestStageNum = 10;
    StatTreeData b;
    b.idx = 3;
    b.requiredHighestStageNum = 20;
    db->statTreeDatas->lists = {a, b};
    EXPECT_EQ(db->FindStatTreeOfIdx(3)->requiredHighestStageNum, 10);
    EXPECT_EQ(db->FindStatTreeOfIdx(1), nullptr);
}

TEST_F(GameDataBaseTest, LoadReplacesBothTablesAndStopsAtMalformedText) {
    db->unitDataText = {"units.json", R"([{"idx": 1}])"};
    db->localizationsDataText = {"localization.json", R"([{"uid": "식량", "EN": "Provisions"}])"};
    db->Load();
    EXPECT_EQ(db->unitDatas.size(), 1u);
    ASSERT_EQ(db->localizationsDatas.size(), 1u);
    EXPECT_EQ(db->localizationsDatas[0].EN, "Provisions");

    db->unitDataText = {"units.json", "[]"};
    // The second Load must leave no unit from the first, which shows that the table is replaced
    // and not extended.
    db->Load();
    EXPECT_TRUE(db->unitDatas.empty());

    db->localizationsDataText = {"content/localization.json", "[\n  {\"uid\": \"a\",}\n]"};
    try {
        db->Load();
        FAIL() << "malformed text loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "content/localization.json");
        EXPECT_EQ(e.line(), 2);
        EXPECT_EQ(e.column(), 15);
    }
}
