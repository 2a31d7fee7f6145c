// The post-battle report: its figures are the battle's own events counted, checked on a small
// battle counted by hand from its trace, and on the rules of counting one event at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/simulate_cli.h"
#include "battle/battle_report.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each test drives the real simulate command in process: SmallBattle writes a deck file and
// describes the run, a test adjusts the options, and Run returns what the command printed.
class BattleReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        // The process id keeps test processes running side by side apart; with a shared name, one
        // TearDown would delete the deck another is about to read.
        dir_ = fs::temp_directory_path() / ("fl-report-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        engine::Log::SetQuiet(false);
    }
    // Stage 1 of the frozen content, seed 5: two swordsmen, an archer and a healer on the middle
    // row against the stage's three swordsmen.
    SimulateOptions SmallBattle() {
        SimulateOptions o;
        o.contentDir = std::string(FL_TEST_FIXTURES) + "/battles/content";
        o.deckFile = (dir_ / "deck.json").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the deck is complete on disk before Run starts the command.
        std::ofstream(o.deckFile) << R"([{"idx":1,"position":{"x":2.25,"y":1.75}},{"idx":2,"position":{"x":0.25,"y":1.75}},
                                         {"idx":6,"position":{"x":0.75,"y":1.75}},{"idx":1,"position":{"x":2.25,"y":1.25}}])";
        o.stage = 1;
        o.highestStage = 4;
        o.seed = 5;
        return o;
    }
    // A failed command is recorded with its error text, but the output is still returned:
    // ASSERT_EQ cannot be used in a function that returns a value.
    std::string Run(const SimulateOptions& o) {
        std::ostringstream out, err;
        EXPECT_EQ(SimulateCommand(o, out, err), 0) << err.str();
        return out.str();
    }
    fs::path dir_;
};

TEST_F(BattleReportTest, FiguresOfASmallBattleCountedByHand) {
    SimulateOptions o = SmallBattle();
    o.report = true;
    json r = json::parse(Run(o));
    // From its trace: the swordsmen trade two blows of 55 a pair (frames 126 and 314), the
    // archer hits the upper enemy for 60 twice (288, 475) and it dies at x 19.61 (frame 476), the
    // healer heals 92 twice (24, 254); the two other enemies break through at frame 483.
    json expected = json::parse(R"({
      "frames": 483, "seconds": 8.05,
      "allies": {"kinds": [
          {"idx": 1, "fielded": 2, "damageDealt": 220, "damageTaken": 220, "healingDone": 0, "kills": 0},
          {"idx": 2, "fielded": 1, "damageDealt": 120, "damageTaken": 0, "healingDone": 0, "kills": 1},
          {"idx": 6, "fielded": 1, "damageDealt": 0, "damageTaken": 0, "healingDone": 184, "kills": 0}],
        "totals": {"fielded": 4, "damageDealt": 340, "damageTaken": 220, "healingDone": 184, "kills": 1},
        "topDamageIdx": 1},
      "enemies": {"kinds": [
          {"idx": 1, "fielded": 3, "damageDealt": 220, "damageTaken": 340, "healingDone": 0, "kills": 0}],
        "totals": {"fielded": 3, "damageDealt": 220, "damageTaken": 340, "healingDone": 0, "kills": 0},
        "topDamageIdx": 1}})");
    EXPECT_EQ(r["result"], "loss");
    // The figures also agree with one another: 483 frames at 60 a second are 8.05 seconds, four
    // blows of 55 make 220, two hits of 60 make 120, and the allies' 340 is what the enemies took.
    // Comparing the whole object makes an unexpected extra member fail too.
    EXPECT_EQ(r["report"], expected) << r["report"].dump(2);
}

TEST_F(BattleReportTest, TheReportIsOptInAndChangesNothingElse) {
    SimulateOptions o = SmallBattle();
    o.trace = true;
    std::string plain = Run(o);
    o.report = true;
    std::string reported = Run(o);
    // Trace lines and result alike, but for the one "report" member at the end of the result.
    size_t at = reported.rfind(",\"report\":");
    ASSERT_NE(at, std::string::npos);
    // The cut also drops the result's closing brace and newline, so they are put back; this works
    // while the report is the last member of the result.
    EXPECT_EQ(reported.substr(0, at) + "}\n", plain);
}

// A battle of unit 7 (ally, idx 2) and unit 8 (enemy, idx 3) on a field from 14.5 to 30.
struct EventCase {
    const char* name;
    // Bare pointers: the JSON must outlive the case, which is why the built strings are kept at
    // namespace scope below. A temporary's c_str() would dangle by the time the test body reads
    // it.
    std::vector<std::pair<const char*, const char*>> events;
    BattleReport::Figures ally, enemy;
};

const char* kAlly = R"({"id":7,"idx":2,"isAlly":true})";
const char* kEnemy = R"({"id":8,"idx":3,"isAlly":false})";

// The unit arguments are spliced in as raw JSON objects, without quotes around them.
std::string Blow(const char* thrower, const char* target, int damage, bool dodged = false) {
    return std::string(R"({"thrower":)") + thrower + R"(,"target":)" + target + R"(,"damage":)" +
           std::to_string(damage) + R"(,"dodged":)" + (dodged ? "true" : "false") + "}";
}
// std::to_string writes six decimals, so 14.5 becomes 14.500000 and still parses back to exactly
// the edge.
std::string Death(const char* unit, float x) {
    return std::string(R"({"unit":)") + unit + R"(,"x":)" + std::to_string(x) + R"(,"y":20.25})";
}

class BattleReportEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(BattleReportEventTest, CountsEachEvent) {
    BattleReport report;
    report.Begin({}, {}, 14.5f, 30);
    for (const auto& [event, fields] : GetParam().events) report.OnEvent(event, fields);
    // Taking the first kind of a side is enough, as no case has two kinds on one side. A side
    // without events yields default figures, so a kind that is absent and one that counted nothing
    // are both held against the expected zeros.
    auto find = [&](bool ally) {
        for (const BattleReport::Figures& f : report.kinds())
            if (f.ally == ally) return f;
        return BattleReport::Figures{};
    };
    for (bool ally : {true, false}) {
        const BattleReport::Figures got = find(ally), want = ally ? GetParam().ally : GetParam().enemy;
        SCOPED_TRACE(ally ? "ally" : "enemy");
        EXPECT_EQ(got.damageDealt, want.damageDealt);
        EXPECT_EQ(got.damageTaken, want.damageTaken);
        EXPECT_EQ(got.healingDone, want.healingDone);
        EXPECT_EQ(got.kills, want.kills);
    }
}

BattleReport::Figures F(int64_t dealt, int64_t taken, int64_t healed, int32_t kills) {
    BattleReport::Figures f;
    f.damageDealt = dealt;
    f.damageTaken = taken;
    f.healingDone = healed;
    f.kills = kills;
    return f;
}

const std::string kHit = Blow(kAlly, kEnemy, 40);
const std::string kDodged = Blow(kAlly, kEnemy, 0, true);
const std::string kBack = Blow(kEnemy, kAlly, 15);
const std::string kNegative = Blow(kEnemy, kAlly, -3);
const std::string kEnemyDiesInside = Death(kEnemy, 20);
const std::string kEnemyDiesAtEdge = Death(kEnemy, 14.5f);
const std::string kAllyDiesAtRightEdge = Death(kAlly, 30);
const std::string kAllyDies = Death(kAlly, 22);
const std::string kHeal = std::string(R"({"thrower":)") + kAlly + R"(,"target":)" + kAlly + R"(,"heal":25})";

// A kill needs an earlier blow that did damage and a death strictly inside the field. Death at x
// 20 after a blow of 40 counts; deaths at 14.5 and 30, the two edges, do not, though the damage
// stays counted. A blow of -3 lowers dealt and taken by 3 and leaves nobody to credit. The last
// argument names each test after its case, so the names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, BattleReportEventTest,
    ::testing::Values(
        EventCase{"BlowCountsForBothSides", {{"blow", kHit.c_str()}, {"blow", kBack.c_str()}}, F(40, 15, 0, 0), F(15, 40, 0, 0)},
        EventCase{"DodgedBlowCountsNothing", {{"blow", kDodged.c_str()}, {"death", kEnemyDiesInside.c_str()}}, F(0, 0, 0, 0),
                  F(0, 0, 0, 0)},
        EventCase{"KillGoesToTheLastThrowerThatHurt", {{"blow", kHit.c_str()}, {"death", kEnemyDiesInside.c_str()}},
                  F(40, 0, 0, 1), F(0, 40, 0, 0)},
        EventCase{"DeathOnTheEdgeIsNoKill",
                  {{"blow", kHit.c_str()}, {"death", kEnemyDiesAtEdge.c_str()}, {"blow", kBack.c_str()},
                   {"death", kAllyDiesAtRightEdge.c_str()}},
                  F(40, 15, 0, 0), F(15, 40, 0, 0)},
        EventCase{"ABlowThatHealsIsNoKillersBlow", {{"blow", kNegative.c_str()}, {"death", kAllyDies.c_str()}},
                  F(0, -3, 0, 0), F(-3, 0, 0, 0)},
        EventCase{"HealingCountsForTheHealer", {{"heal", kHeal.c_str()}}, F(0, 0, 25, 0), F(0, 0, 0, 0)},
        EventCase{"OtherEventsAndBrokenFieldsAreIgnored",
                  {{"state", R"({"unit":{"id":7,"idx":2,"isAlly":true},"state":"Move"})"},
                   {"blow", "{not json"},
                   {"blow", R"({"thrower":3,"target":4,"damage":9})"}},
                  F(0, 0, 0, 0), F(0, 0, 0, 0)}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST(BattleReportKinds, FieldedAndTheKindThatDealtMost) {
    BattleReport report;
    report.Begin({}, {}, 14.5f, 30);
    report.OnEvent("blow", Blow(kAlly, kEnemy, 10));
    report.OnEvent("blow", Blow(R"({"id":9,"idx":5,"isAlly":true})", kEnemy, 30));
    EXPECT_EQ(report.TopDamageIdx(true), 5);
    EXPECT_EQ(report.TopDamageIdx(false), 0);  // dealt nothing
    EXPECT_EQ(report.Totals(true).damageDealt, 40);
    EXPECT_EQ(report.Totals(false).damageTaken, 40);
    // Allies' kinds come before the enemies' whatever the order they first appear in.
    ASSERT_EQ(report.kinds().size(), 3u);
    // The enemy kind exists because it was hit, and it appears in the first blow, before idx 5;
    // kept in order of appearance it would stand second.
    EXPECT_TRUE(report.kinds()[0].ally && report.kinds()[1].ally && !report.kinds()[2].ally);
}

}  // namespace
