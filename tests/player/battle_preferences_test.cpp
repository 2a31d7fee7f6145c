// The battle preferences and the kept replays live under keys of their own, as JSON, beside the
// records: a store without them gives the defaults, a value that cannot be read gives them too,
// and neither touches the records' stored form.
#include <gtest/gtest.h>

#include "player/battle_preferences.h"
#include "player/battle_replay.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"
#include "player_store_fixture.h"

namespace {

class BattlePreferencesTest : public PlayerStoreTest {};

// Both records are stored in their default form, so only the preference and replay keys are absent
// when the loads run.
TEST_F(BattlePreferencesTest, AStoreWithoutTheNewKeysLoadsWithTheirDefaults) {
    // An older store: the two records, nothing else.
    store_.SetString(UserInfoDataBase::kClassName, UserInfoDataBase{}.ToStored());
    store_.SetString(UserBattleDataBase::kClassName, UserBattleDataBase{}.ToStored());
    BattlePreferences prefs = BattlePreferences::Load();
    EXPECT_EQ(prefs.battleSpeed, 1);
    EXPECT_TRUE(prefs.cameraFollow);
    // A missing replay key reads as an empty list, not as an error.
    EXPECT_TRUE(BattleReplay::LoadStored().empty());
    EXPECT_FALSE(store_.HasKey(BattlePreferences::kStoreKey));  // reading writes nothing
}

// Looks at the value twice: first in the open store after Save, then through OnDisk, which opens a
// second store on the folder and so sees only what SaveUserDataAll flushed.
TEST_F(BattlePreferencesTest, SavedUnderItsOwnKeyAndFlushedWithTheRecords) {
    const std::string records = UserInfoDataBase{}.ToStored();
    store_.SetString(UserInfoDataBase::kClassName, records);
    BattlePreferences prefs;
    prefs.battleSpeed = 4;
    prefs.cameraFollow = false;
    prefs.Save();
    EXPECT_EQ(store_.GetString(BattlePreferences::kStoreKey), R"({"battleSpeed":4,"cameraFollow":false})");
    DataBaseRoot::SaveUserDataAll();
    EXPECT_EQ(OnDisk(BattlePreferences::kStoreKey), R"({"battleSpeed":4,"cameraFollow":false})");
    // The settings record must come back as the very text put in, so saving the preferences has
    // not rewritten it.
    EXPECT_EQ(OnDisk(UserInfoDataBase::kClassName), records);
    BattlePreferences back = BattlePreferences::Load();
    EXPECT_EQ(back.battleSpeed, 4);
    EXPECT_FALSE(back.cameraFollow);
}

TEST(BattlePreferencesJson, WhatCannotBeReadKeepsItsDefault) {
    struct Case {
        const char* text;
        int32_t speed;
        bool follow;
    };
    // Fields fall back one by one: speed 3 is not a step of the control and becomes 1, while the
    // false beside it is kept. 4.0 is refused because the speed must be written as an integer, and
    // an unknown key such as "other" is ignored. Text that is no JSON object gives both defaults.
    for (const Case& c : {Case{"", 1, true}, Case{"not json", 1, true}, Case{"[1,2]", 1, true},
                          Case{R"({"battleSpeed":3,"cameraFollow":false})", 1, false},
                          Case{R"({"battleSpeed":2,"cameraFollow":"no"})", 2, true},
                          Case{R"({"battleSpeed":4.0})", 1, true}, Case{R"({"battleSpeed":4,"other":1})", 4, true}}) {
        BattlePreferences p = BattlePreferences::FromJson(c.text);
        EXPECT_EQ(p.battleSpeed, c.speed) << c.text;
        EXPECT_EQ(p.cameraFollow, c.follow) << c.text;
    }
}

// The last step wraps round to 1, so repeated presses never leave the three speeds.
TEST(BattlePreferencesJson, TheSpeedControlCyclesOneTwoFour) {
    EXPECT_EQ(BattlePreferences::NextSpeed(1), 2);
    EXPECT_EQ(BattlePreferences::NextSpeed(2), 4);
    EXPECT_EQ(BattlePreferences::NextSpeed(4), 1);
}

// The replays differ in their seed alone, which lets the tests tell by the seed which entries
// survived.
BattleReplay Replay(uint32_t seed) {
    BattleReplay r;
    r.contentDigest = "00ff";
    r.stage = 3;
    r.highestStage = 5;
    r.seed = seed;
    // 0.1 and 0.3 have no exact binary form, so a writer that rounds too early would change them;
    // the coordinates of the first unit are exact.
    r.deck = {{1, 0.25f, 1.75f}, {2, 0.1f, 0.30000001f}};
    r.statChoices = {{1, 2}, {3, 0}};
    r.result = "win";
    r.frames = 600;
    return r;
}

class BattleReplayStoreTest : public PlayerStoreTest {};

TEST_F(BattleReplayStoreTest, KeepsTheLastTwentyExactly) {
    // 25 replays go in and 20 stay: seeds 1 to 5 drop out, so the list runs from 6 at the front to
    // 25 at the back, oldest first.
    for (uint32_t s = 1; s <= 25; ++s) BattleReplay::Store(Replay(s));
    std::vector<BattleReplay> kept = BattleReplay::LoadStored();
    ASSERT_EQ(kept.size(), BattleReplay::kKept);
    EXPECT_EQ(kept.front().seed, 6u);
    EXPECT_EQ(kept.back().seed, 25u);
    const BattleReplay& r = kept.back();
    EXPECT_EQ(r.contentDigest, "00ff");
    EXPECT_EQ(r.stage, 3);
    EXPECT_EQ(r.highestStage, 5);
    ASSERT_EQ(r.deck.size(), 2u);
    EXPECT_EQ(r.deck[1].x, 0.1f);  // floats come back bit for bit
    EXPECT_EQ(r.deck[1].y, 0.30000001f);
    // The pair {3, 0} checks that a choice of 0 is stored and not taken for an absent one.
    EXPECT_EQ(r.statChoices, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {3, 0}}));
    EXPECT_EQ(r.result, "win");
    EXPECT_EQ(r.frames, 600);
}

TEST(BattleReplayJson, AnEntryThatCannotBeReadIsLeftOutAndTheOthersKept) {
    std::string good = BattleReplay::ToJson({Replay(9)});
    // Cuts the bare entry out of the list. The first '[' and the last ']' belong to the replays
    // array, and the brackets of the deck and the stat choices lie between them, so they stay
    // whole.
    std::string entry = good.substr(good.find('[') + 1, good.rfind(']') - good.find('[') - 1);
    // The bad entries in turn: missing fields, stage 0, a negative seed for an unsigned field, an
    // empty deck, a coordinate given as text, a stat choice with one number in place of two, and
    // two elements that are not objects.
    for (const char* bad : {R"({"stage":1})", R"({"contentDigest":"a","stage":0,"highestStage":1,"seed":1,"deck":[{"idx":1,"x":0,"y":0}]})",
                            R"({"contentDigest":"a","stage":1,"highestStage":1,"seed":-1,"deck":[{"idx":1,"x":0,"y":0}]})",
                            R"({"contentDigest":"a","stage":1,"highestStage":1,"seed":1,"deck":[]})",
                            R"({"contentDigest":"a","stage":1,"highestStage":1,"seed":1,"deck":[{"idx":1,"x":"0","y":0}]})",
                            R"({"contentDigest":"a","stage":1,"highestStage":1,"seed":1,"deck":[{"idx":1,"x":0,"y":0}],"statChoices":[[1]]})",
                            "7", "null"}) {
        // The bad entry stands first, so the reader has to carry on past it to reach the good one
        // with seed 9.
        std::vector<BattleReplay> read = BattleReplay::FromJson("{\"replays\":[" + std::string(bad) + "," + entry + "]}");
        ASSERT_EQ(read.size(), 1u) << bad;
        EXPECT_EQ(read[0].seed, 9u);
    }
    // No battle fields more units than its placement grid holds.
    std::string huge = R"({"contentDigest":"a","stage":1,"highestStage":1,"seed":1,"deck":[)";
    // Builds 513 well-formed units, with a comma before each but the first. The entry is refused
    // as a whole, not shortened to a size that fits.
    for (int i = 0; i < 513; ++i) huge += std::string(i ? "," : "") + R"({"idx":1,"x":0,"y":0})";
    huge += "]}";
    std::vector<BattleReplay> read = BattleReplay::FromJson("{\"replays\":[" + huge + "," + entry + "]}");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].seed, 9u);
    // Here the text around the entries is at fault, so nothing is kept. The last one breaks off
    // inside the list, and even what stood before the break is not returned.
    for (const char* broken : {"", "{", "[]", R"({"replays":7})", R"({"replays":[1,2)"})
        EXPECT_TRUE(BattleReplay::FromJson(broken).empty()) << broken;
}

}  // namespace
