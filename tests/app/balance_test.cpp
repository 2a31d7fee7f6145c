/*
 * Runs the balance command in-process on the shipped content or an altered copy and checks its
 * exit code, its JSON and table, and its error text. The fixture gives each test a temporary
 * folder and two string streams; Balance() empties the streams and runs the command, and
 * BalanceJson() parses what it printed. One test feeds the armies found back into the simulate
 * command, which must reach the same battle. The last test skips the command and hands made-up
 * proofs straight to BalanceFailures, to try its rules at their limits.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/balance_cli.h"
#include "app/simulate_cli.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class BalanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        dir_ = fs::temp_directory_path() / ("fl-balance-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        engine::Log::SetQuiet(false);
    }
    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // An empty contentDir is replaced by the source tree's content, so a test that wants other
    // content must set it. The streams are emptied first, which means they hold the output of the
    // latest call only.
    int Balance(BalanceOptions o) {
        if (o.contentDir.empty()) o.contentDir = std::string(FL_SOURCE_DIR) + "/content";
        out_.str("");
        err_.str("");
        return BalanceCommand(o, out_, err_);
    }
    // Drops the exit code: a run that prints no JSON shows up as an exception from json::parse,
    // which fails the test.
    json BalanceJson(const std::string& stages, int jobs) {
        BalanceOptions o;
        o.stages = stages;
        o.jobs = jobs;
        o.json = true;
        Balance(o);
        return json::parse(out_.str());
    }
    fs::path dir_;
    std::ostringstream out_, err_;
};

// Each army of a proof line, written to the files simulate reads, gives the same battle there.
TEST_F(BalanceTest, EveryArmyOfTheJsonReplaysThroughSimulate) {
    json doc = BalanceJson("2,5", 1);
    ASSERT_EQ(doc["stages"].size(), 2u) << out_.str() << err_.str();
    for (const json& line : doc["stages"]) {
        // The line itself stands for its main army, because deck, result, frames and margin sit at
        // its top level just as they do inside lean and spam. Stat choices, highest stage and seed
        // are read from the line for all three.
        for (const json* army : {&line, &line["lean"], &line["spam"]}) {
            SCOPED_TRACE(line["stage"].dump() + " " + army->at("deck").dump());
            if ((*army)["deck"].empty()) continue;
            SimulateOptions o;
            o.contentDir = std::string(FL_SOURCE_DIR) + "/content";
            o.deckFile = Write("deck.json", (*army)["deck"].dump());
            o.statChoicesFile = Write("choices.json", line["statChoices"].dump());
            o.stage = line["stage"];
            o.highestStage = line["highestStage"];
            o.seed = line["seed"];
            std::ostringstream out, err;
            ASSERT_EQ(SimulateCommand(o, out, err), 0) << err.str();
            json r = json::parse(out.str());
            EXPECT_EQ(r["result"], (*army)["result"]);
            EXPECT_EQ(r["frames"], (*army)["frames"]);
            double hp = 0, maxHp = 0;
            for (const json& a : r["allies"]) {
                // Hit points below zero count as zero, while maxHp is added in full. With allies
                // at 50 of 100 and -10 of 100 the margin is 50 / 200 = 0.25, not 0.2.
                hp += std::max(0, a["hp"].get<int>());
                maxHp += a["maxHp"].get<int>();
            }
            EXPECT_DOUBLE_EQ(hp / maxHp, (*army)["margin"].get<double>());
        }
    }
}

TEST_F(BalanceTest, WorkerProcessesFindTheSameProofsAsOneProcess) {
    json one = BalanceJson("1-3", 1);
    json three = BalanceJson("1-3", 3);
    ASSERT_EQ(one["stages"].size(), 3u) << out_.str() << err_.str();
    ASSERT_EQ(three["stages"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        json a = one["stages"][i], b = three["stages"][i];
        a.erase("seconds");
        b.erase("seconds");
        EXPECT_EQ(a, b) << "stage " << i + 1;
    }
    EXPECT_EQ(one["ok"], three["ok"]);
}

TEST_F(BalanceTest, TableShowsEveryStageAndTheMarginItChecks) {
    BalanceOptions o;
    o.stages = "1-2";
    int code = Balance(o);
    EXPECT_EQ(code, 0) << out_.str() << err_.str();
    std::string table = out_.str();
    EXPECT_NE(table.find("stage"), std::string::npos);
    // The line break and four spaces pin the number to the start of a row, so a 1 elsewhere in the
    // table does not match. A change of the column width needs a change here.
    EXPECT_NE(table.find("\n    1 "), std::string::npos) << table;
    EXPECT_NE(table.find("\n    2 "), std::string::npos) << table;
    EXPECT_NE(table.find("spike margin 20%"), std::string::npos) << table;
    EXPECT_NE(table.find("balance OK"), std::string::npos) << table;
}

TEST_F(BalanceTest, AStageNoArmyCanWinFailsTheProof) {
    // A copy of the content whose first stage is a wall of the strongest unit.
    fs::path content = dir_ / "content";
    fs::copy(fs::path(FL_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    json units = json::parse(std::ifstream(content / "units.json"));
    // Cost stands in for strength. Starting at -1 lets even a unit of cost 0 be taken, and the
    // strict comparison keeps the first of several equally dear units.
    int strongest = 0, most = -1;
    for (const json& u : units)
        if (u["cost"].get<int>() > most) {
            most = u["cost"];
            strongest = u["idx"];
        }
    json stages = json::parse(std::ifstream(content / "stages.json"));
    json wall = json::array();
    // Five columns by seven rows put 35 units at steps of 0.5, from (0.25, 0.25) to (2.25, 3.25).
    for (int col = 0; col < 5; ++col)
        for (int row = 0; row < 7; ++row)
            wall.push_back({{"idx", strongest}, {"position", {{"x", 0.25 + 0.5 * col}, {"y", 0.25 + 0.5 * row}}}});
    stages["lists"][0]["enemyDatas"] = wall;
    std::ofstream(content / "stages.json") << stages.dump();
    BalanceOptions o;
    o.contentDir = content.string();
    o.stages = "1";
    EXPECT_EQ(Balance(o), 1);
    EXPECT_NE(err_.str().find("balance: stage 1: no winning army found"), std::string::npos) << err_.str();
}

TEST_F(BalanceTest, BadOptionsAreOneClearError) {
    struct Case {
        const char* what;
        std::function<void(BalanceOptions&)> change;
        const char* expected;
    };
    const Case cases[] = {
        {"not a number", [](BalanceOptions& o) { o.stages = "abc"; }, "\"abc\" is not a stage number or range"},
        {"stage 0", [](BalanceOptions& o) { o.stages = "0"; }, "stage 0 does not exist"},
        {"past the last stage", [](BalanceOptions& o) { o.stages = "1-100000"; }, "stage 100000 does not exist"},
        {"backwards range", [](BalanceOptions& o) { o.stages = "5-3"; }, "the range 5-3 runs backwards"},
        {"no jobs", [](BalanceOptions& o) { o.jobs = 0; }, "--jobs must be 1 or more"},
        {"both selections", [](BalanceOptions& o) {
             o.sample = true;
             o.stages = "1";
         }, "not both"},
        {"missing content", [](BalanceOptions& o) { o.contentDir = "/nonexistent"; }, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BalanceOptions o;
        c.change(o);
        EXPECT_EQ(Balance(o), 1);
        EXPECT_NE(err_.str().find(c.expected), std::string::npos) << err_.str();
        // A refused run prints nothing on the normal output, and a single line break in the error
        // stream means a single line of message.
        EXPECT_EQ(out_.str(), "");
        std::string err = err_.str();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

// The defaults describe a stage that its best army wins and the cheap one loses, so a case spells
// out just what it changes. Difficulty is a fraction: 0.61 is reported as 61%.
StageProof Proof(int32_t stage, double difficulty, const char* result = "win", const char* spam = "loss") {
    StageProof p;
    p.stage = stage;
    p.best.result = result;
    p.spam.result = spam;
    p.difficulty = difficulty;
    return p;
}

TEST(BalanceFailures, NamesUnwonStagesCheapWinsAndSpikes) {
    struct Case {
        const char* what;
        std::vector<StageProof> proofs;
        std::vector<std::string> expected;  // substrings, one failure each, in order
        std::vector<int32_t> spikes;
    };
    // A spike must exceed both neighbouring stage numbers by more than 20 points: 0.61 between 0.4
    // and 0.4 is reported, 0.6 is not. 0.7 after 0.3 but before another 0.7 is a step, and stages
    // 10, 20 and 30 are not neighbours though they follow each other in the map.
    const Case cases[] = {
        {"a steady curve", {Proof(9, 0.5), Proof(10, 0.6), Proof(11, 0.65)}, {}, {}},
        {"a spike over both neighbours",
         {Proof(4, 0.4), Proof(5, 0.61), Proof(6, 0.4)},
         {"stage 5: difficulty 61% spikes over stage 4 (40%) and stage 6 (40%)"},
         {5}},
        {"a rise of exactly the margin is no spike", {Proof(4, 0.4), Proof(5, 0.6), Proof(6, 0.4)}, {}, {}},
        {"a step up is no spike", {Proof(4, 0.3), Proof(5, 0.7), Proof(6, 0.7)}, {}, {}},
        {"the ends have one neighbour", {Proof(1, 0.9), Proof(2, 0.2)}, {}, {}},
        {"gaps leave stages without neighbours", {Proof(10, 0.2), Proof(20, 0.9), Proof(30, 0.2)}, {}, {}},
        {"no winning army", {Proof(3, 1, "loss")}, {"stage 3: no winning army found"}, {}},
        {"cheap units win before stage 10", {Proof(9, 0.2, "win", "win")}, {}, {}},
        {"cheap units win from stage 10", {Proof(10, 0.2, "win", "win")},
         {"stage 10: the army of the cheapest units wins it"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<int32_t, StageProof> proofs;
        for (const StageProof& p : c.proofs) proofs[p.stage] = p;
        std::vector<int32_t> spikes;
        std::vector<std::string> failures = BalanceFailures(proofs, &spikes);
        ASSERT_EQ(failures.size(), c.expected.size());
        for (size_t i = 0; i < failures.size(); ++i) EXPECT_NE(failures[i].find(c.expected[i]), std::string::npos) << failures[i];
        EXPECT_EQ(spikes, c.spikes);
    }
}

}  // namespace
