// While placing, bands across the field mark the rows the enemy army stands in, and the first
// stage says the army must cover them; in a battle neither shows.
#include <string>
#include <vector>

#include "../battle/controller_fixture.h"
#include "battle/camera_mover.h"
#include "engine/sprite_renderer.h"
#include "placement/enemy_row_bands.h"
#include "player/user_info_data_base.h"

namespace {

using Band = EnemyRowBands::Band;

TEST(EnemyRowBandsMerge, OverlappingAndTouchingBoxesMakeOneBand) {
    struct Case {
        std::vector<Band> boxes;
        std::vector<std::pair<float, float>> bands;
    };
    const Case cases[] = {
        {{}, {}},
        {{{1, 2}}, {{1, 2}}},
        {{{3, 4}, {1, 2}}, {{1, 2}, {3, 4}}},           // sorted, apart
        {{{1, 2}, {2, 3}}, {{1, 3}}},                   // touching
        {{{1, 3}, {1.5f, 2}, {2.5f, 4}}, {{1, 4}}},     // nested and overlapping
        {{{5, 6}, {1, 2}, {1.8f, 2.2f}}, {{1, 2.2f}, {5, 6}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<float, float>> got;
        for (const Band& b : EnemyRowBands::Merge(c.boxes)) got.emplace_back(b.bottom, b.top);
        EXPECT_EQ(got, c.bands);
    }
}

class EnemyRowBandsTest : public FieldSceneTest {
protected:
    EnemyRowBands& Bands() { return *Find("Battlefield/EnemyRowBands")->GetComponent<EnemyRowBands>(); }
    int ShownBands() {
        int n = 0;
        for (int i = 0; engine::GameObject* b = Find("Battlefield/EnemyRowBands/EnemyRowBand" + std::to_string(i)); ++i)
            n += b->activeInHierarchy();
        return n;
    }
    bool HintShown() { return Find("mainUI/EnemyRowsHint")->activeInHierarchy(); }
};

TEST_F(EnemyRowBandsTest, BandsMarkTheEnemyRowsWhilePlacingOnly) {
    TestContent content;
    // Two small units on one row, one a row up, and a giant (0.9 high) two rows up.
    content.units = {{1, 1, ""}, {2, 1, R"("scaleType": 3)"}};
    content.enemies = R"([{"idx": 1, "position": {"x": 0.25, "y": 0.75}}, {"idx": 1, "position": {"x": 1.25, "y": 0.75}},
                          {"idx": 1, "position": {"x": 0.75, "y": 1.25}}, {"idx": 2, "position": {"x": 1.75, "y": 2.25}}])";
    Record().GetCurPlaceDeck() = {UserBattleDataBase::UnitPlaceData(1, {0.25f, 0.75f})};
    Start(content);
    Frames(1);
    // Boxes of 0.4 at 19.25 and 19.75 (apart by 0.1), and 0.9 at 20.75.
    std::vector<std::pair<float, float>> bands;
    for (const Band& b : Bands().bands()) bands.emplace_back(b.bottom, b.top);
    std::vector<std::pair<float, float>> expected = {{19.05f, 19.45f}, {19.55f, 19.95f}, {20.3f, 21.2f}};
    ASSERT_EQ(bands.size(), expected.size());
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_NEAR(bands[i].first, expected[i].first, 1e-5f);
        EXPECT_NEAR(bands[i].second, expected[i].second, 1e-5f);
    }
    EXPECT_EQ(ShownBands(), 3);
    auto* sprite = Find("Battlefield/EnemyRowBands/EnemyRowBand2")->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite->gameObject()->position().x, Battle().cameraMover->minX);  // across the whole field
    EXPECT_EQ(sprite->size.x, Battle().cameraMover->maxX - Battle().cameraMover->minX);
    EXPECT_TRUE(HintShown());  // the first stage

    Battle().ButtonPlayBattle();
    Frames(1);
    EXPECT_EQ(ShownBands(), 0);
    EXPECT_FALSE(HintShown());
}

TEST_F(EnemyRowBandsTest, TheHintIsForTheFirstStageOnly) {
    Record().highestStage = 3;
    Record().lateSelectStageNum = 2;
    Start();
    Frames(1);
    EXPECT_EQ(ShownBands(), 1);
    EXPECT_FALSE(HintShown());
}

}  // namespace
