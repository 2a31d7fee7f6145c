/*
 * Exercises the two record types in memory, with no store behind them. The battle record holds
 * three decks, an index that picks the current one, two stage numbers and a map of choices; its
 * methods change these fields directly, and the tests read the fields back to see the effect. The
 * map is also sent through ToStored and FromStored, because its entries must survive being stored.
 */
#include "player/user_battle_data_base.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "player/user_info_data_base.h"

using Entries = std::vector<std::pair<int32_t, int32_t>>;

namespace {
// Copies the map in its own iteration order, so comparing with a literal also checks that order.
Entries Choices(const UserBattleDataBase& r) { return {r.statTreeList.begin(), r.statTreeList.end()}; }
}  // namespace

TEST(UserBattleDataBase, StartsWithThreeEmptyDecksAtStageOne) {
    UserBattleDataBase r;
    ASSERT_EQ(r.placeList.size(), 3u);
    for (const auto& deck : r.placeList) EXPECT_TRUE(deck.empty());
    EXPECT_EQ(r.curSelectPlaceListNum, 0);
    EXPECT_EQ(r.highestStage, 1);
    EXPECT_EQ(r.lateSelectStageNum, 1);
    EXPECT_TRUE(r.statTreeList.empty());
    EXPECT_EQ(r.rewardedStageNums, std::vector<int32_t>{1});
}

TEST(UserBattleDataBase, DeckSwitchingWrapsAfterTheThirdDeck) {
    UserBattleDataBase r;
    std::vector<int32_t> seen;
    for (int i = 0; i < 3; ++i) {
        r.SetAddSelectPlaceDeckNum();
        seen.push_back(r.curSelectPlaceListNum);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0}));
}

TEST(UserBattleDataBase, TheCurrentDeckIsTheStoredListItself) {
    UserBattleDataBase r;
    r.SetAddSelectPlaceDeckNum();
    r.GetCurPlaceDeck().push_back({7, {0.5f, 1.5f}});
    ASSERT_EQ(r.placeList[1].size(), 1u);
    EXPECT_EQ(r.placeList[1][0].idx, 7);
    EXPECT_EQ(r.placeList[1][0].position.x, 0.5f);

    r.placeList[0].push_back({1, {0, 0}});
    // Clearing empties the other decks as well as the current one, but keeps the three lists and
    // the index, so GetCurPlaceDeck still has a deck to return.
    r.ClearPlaceUnitList();
    EXPECT_EQ(r.placeList.size(), 3u);
    for (const auto& deck : r.placeList) EXPECT_TRUE(deck.empty());
    EXPECT_EQ(r.curSelectPlaceListNum, 1);
}

TEST(UserBattleDataBase, StagesOnlyRiseThroughSetHighestStageNum) {
    UserBattleDataBase r;
    r.highestStage = 5;
    r.SetHighestStageNum(3);
    EXPECT_EQ(r.highestStage, 5);
    r.SetHighestStageNum(6);
    EXPECT_EQ(r.highestStage, 6);
    r.SetLateSelectStageNum(-4);  // unchecked
    EXPECT_EQ(r.lateSelectStageNum, -4);
}

TEST(UserBattleDataBase, ReadingAChoiceStoresAZeroEntry) {
    UserBattleDataBase r;
    EXPECT_EQ(r.GetSelectedBonusStat(7), 0);
    EXPECT_EQ(Choices(r), (Entries{{7, 0}}));
    r.SetStatTreeContent(3, 2);
    r.SetStatTreeContent(7, 1);
    EXPECT_EQ(r.GetSelectedBonusStat(7), 1);
    // Key 7 keeps the first place it got from the read, though 3 is smaller: order follows
    // insertion, and a later set changes the value in place.
    EXPECT_EQ(Choices(r), (Entries{{7, 1}, {3, 2}}));
    // The zero entries read into the map are stored with it.
    EXPECT_EQ(UserBattleDataBase::FromStored(r.ToStored()), r);
    r.ClearStatTree();
    EXPECT_TRUE(r.statTreeList.empty());
    EXPECT_TRUE(UserBattleDataBase::FromStored(r.ToStored()).statTreeList.empty());
}

TEST(UserInfoDataBase, StartsWithSoundOnAndKorean) {
    UserInfoDataBase r;
    EXPECT_TRUE(r.soundBgmOn);
    EXPECT_TRUE(r.soundEffectOn);
    EXPECT_FALSE(r.tutorialClear);
    EXPECT_FALSE(r.languageSelectClear);
    EXPECT_EQ(r.language, 23);
}
