// Stored values the rules and the content cannot use are bounded when the record loads, with the
// entry as it was kept; placement figures stop at what an int holds whatever a tool sets.
#include <climits>
#include <regex>
#include <sstream>

#include "../battle/controller_fixture.h"
#include "app/simulate_cli.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace {

// Store puts a record in place before Start, since the bounding happens when the record is loaded.
// AdjustedCopy then finds the key under which the original entry was kept, if there is one.
class StoredExtremesTest : public MainSceneTest {
protected:
    // The battle record the previous run left, as the store holds it.
    void Store(const UserBattleDataBase& r) { store_.SetString(UserBattleDataBase::kClassName, r.ToStored()); }
    std::string AdjustedCopy() {
        // The whole key has to match: the record's name, eight digits, T, six digits and Z, with
        // an optional number such as -1 at the end. The first match is returned, and an empty
        // string means that no copy was made.
        for (const std::string& k : store_.Keys())
            if (std::regex_match(k, std::regex(R"(UserBattleDataBase\.adjusted\.\d{8}T\d{6}Z(-\d+)?)"))) return k;
        return "";
    }
};

TEST_F(StoredExtremesTest, StagesAreBoundedToTheContentAndTheRawEntryIsKept) {
    struct Case {
        int32_t highest, selected;
        int32_t wantHighest, wantSelected;
        const char* logged;
    };
    // The content has three stages. In the row with 1 and 4 the selection becomes 3 although the
    // highest stage is 1: it is bounded by the last stage of the content, not by the player's
    // highest.
    const Case cases[] = {
        {INT32_MAX, INT32_MAX, 3, 3, "highestStage 2147483647 became 3 (stages 1 to 3)"},
        {0, 0, 1, 1, "highestStage 0 became 1"},
        {-7, 2, 1, 2, "highestStage -7 became 1"},
        {1, 4, 1, 3, "lateSelectStageNum 4 became 3 (stages 1 to 3)"},
        {2, INT32_MIN, 2, 1, "lateSelectStageNum -2147483648 became 1"},
        {3, 9, 3, 3, "lateSelectStageNum 9 became 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        DataBaseRoot::ForgetLoadedRecords();
        // Also removes the copy kept in the previous case, which AdjustedCopy could otherwise
        // return in place of the new one.
        for (const std::string& k : store_.Keys()) store_.DeleteKey(k);
        UserBattleDataBase stored;
        stored.highestStage = c.highest;
        stored.lateSelectStageNum = c.selected;
        Store(stored);
        const std::string raw = store_.GetString(UserBattleDataBase::kClassName);
        engine::Log::StartCapture();
        Start();
        std::vector<std::string> log = engine::Log::StopCapture();
        EXPECT_EQ(Record().highestStage, c.wantHighest);
        EXPECT_EQ(Record().lateSelectStageNum, c.wantSelected);
        bool logged = false;
        for (const std::string& l : log) logged |= l.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged);
        ASSERT_NE(AdjustedCopy(), "");
        // The copy holds the text as it was stored, so the values from before the bounding can
        // still be read.
        EXPECT_EQ(store_.GetString(AdjustedCopy()), raw);
        // The battle view opened a real stage: its enemies stand on the field.
        EXPECT_FALSE(Battle().enemyList.empty());
        // The limit follows the bounded value: a stored 2147483647 becomes 3 and shows 500 + 10 *
        // 3 = 530.
        EXPECT_EQ(Panel().placeProvisionsText->text, "식량 : 0/" + std::to_string(500 + 10 * c.wantHighest));
    }
}

TEST_F(StoredExtremesTest, AStageSelectedPastTheHighestIsKeptAsTheNextStageButtonLeftIt) {
    UserBattleDataBase stored;
    stored.highestStage = 1;
    stored.lateSelectStageNum = 3;
    Store(stored);
    Start();
    EXPECT_EQ(Record().lateSelectStageNum, 3);
    // Stage 3 exists in the content, so nothing is adjusted and no copy appears.
    EXPECT_EQ(AdjustedCopy(), "");
}

TEST_F(StoredExtremesTest, AHugeDeckKeepsWhatTheWidestAreaHolds) {
    UserBattleDataBase stored;
    // The positions repeat every five units along one row, so thousands share the same spot. Only
    // the number of units is bounded here.
    for (int i = 0; i < 20000; ++i) stored.placeList[1].push_back({1, {0.25f + 0.5f * static_cast<float>(i % 5), 0.25f}});
    stored.placeList[0].push_back({1, {0.25f, 0.25f}});
    Store(stored);
    Start();
    // No stat-tree row widens the area: seven columns of seven rows at most.
    EXPECT_EQ(Record().placeList[1].size(), 49u);
    // The limit applies to each deck by itself: cutting the second one leaves the single unit of
    // the first.
    EXPECT_EQ(Record().placeList[0].size(), 1u);
    EXPECT_NE(AdjustedCopy(), "");
}

TEST_F(StoredExtremesTest, ARecordThatFitsIsNeitherChangedNorCopied) {
    UserBattleDataBase stored;
    stored.highestStage = 3;
    stored.lateSelectStageNum = 2;
    stored.placeList[0].push_back({1, {0.25f, 0.25f}});
    Store(stored);
    const std::string raw = store_.GetString(UserBattleDataBase::kClassName);
    Start();
    // Compares the whole record, so a change to any field that the comparison covers would show.
    EXPECT_EQ(Record(), stored);
    EXPECT_EQ(AdjustedCopy(), "");
    EXPECT_EQ(store_.GetString(UserBattleDataBase::kClassName), raw);
}

TEST_F(StoredExtremesTest, PlacementFiguresStopAtTheEndsOfAnInt) {
    Start();
    // The test tools and the stage creator set the highest stage directly.
    Record().highestStage = INT32_MAX;
    // By the formula of 500 plus 10 for each stage this would be 21474836970, far past an int. The
    // result stops at the largest int and does not wrap round to a negative number.
    EXPECT_EQ(Panel().GetMaxProvisionsCount(), INT32_MAX);
    EXPECT_EQ(Panel().GetPlaceSpace(), 7);
    Record().highestStage = INT32_MIN;
    EXPECT_EQ(Panel().GetMaxProvisionsCount(), INT32_MIN);
    Record().highestStage = 3;
    Record().lateSelectStageNum = INT32_MAX;
    // Adding one to the largest int would overflow. The button must land on the last stage, 3,
    // instead.
    Find("mainUI/StageControls/NextStageButton")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Record().lateSelectStageNum, 3);
}

TEST(SimulateExtremes, AHighestStagePastTheLastStageIsRefusedAtOnce) {
    SimulateOptions o;
    o.stage = 1;
    o.highestStage = INT32_MAX;
    // Stage, deck and content are all usable, so the highest stage is the only reason to refuse.
    o.deckFile = std::string(FL_TEST_FIXTURES) + "/battles/decks/stage01.json";
    o.contentDir = std::string(FL_TEST_FIXTURES) + "/battles/content";
    std::ostringstream out, err;
    EXPECT_EQ(SimulateCommand(o, out, err), 1);
    EXPECT_NE(err.str().find("--highest-stage 2147483647 is past the last stage, 40"), std::string::npos) << err.str();
    // Refused before the simulation prints anything: the message goes to the error stream alone.
    EXPECT_EQ(out.str(), "");
}

}  // namespace
