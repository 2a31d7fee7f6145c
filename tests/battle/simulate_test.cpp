/*
 * Runs the simulate command in-process through SimulateCommand and checks its exit code, its JSON
 * output and its error text. The fixture builds valid options around a small deck written to a
 * temporary directory, and each run captures both output streams in members that the assertions
 * then read. The tests cover a complete battle, repeatability under a fixed seed, and rejection of
 * bad input. Decks and stat choices are written per test, while game content comes from the source
 * tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <vector>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/simulate_cli.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

class SimulateTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        // The process id keeps test processes running at the same time from sharing, and deleting,
        // each other's files.
        dir_ = fs::temp_directory_path() / ("fl-simulate-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        engine::Log::SetQuiet(false);
    }
    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before its path is returned. Writing to an existing name replaces the old
        // text.
        std::ofstream(p) << text;
        return p.string();
    }
    SimulateOptions Options(const std::string& deck) {
        SimulateOptions o;
        o.contentDir = std::string(FL_SOURCE_DIR) + "/content";
        o.deckFile = Write("deck.json", deck);
        o.stage = 2;
        o.seed = 7;
        o.maxFrames = 20000;
        return o;
    }
    // Both streams are emptied first because a test may run the command several times. A caller
    // that needs earlier output must copy it before the next call.
    int Run(const SimulateOptions& o) {
        out_.str("");
        err_.str("");
        return SimulateCommand(o, out_, err_);
    }
    fs::path dir_;
    std::ostringstream out_, err_;
};

// Order matters here: the tests expect idx 1 at ally 0 and idx 2 at ally 2, and the first y of
// 1.75 gives the expected 18.5 + 1.75 = 20.25.
const char* kDeck = R"([
  {"idx": 1, "position": {"x": 2.25, "y": 1.75}},
  {"idx": 1, "position": {"x": 2.25, "y": 1.25}},
  {"idx": 2, "position": {"x": 0.75, "y": 1.75}},
  {"idx": 2, "position": {"x": 0.75, "y": 2.25}}
])";

TEST_F(SimulateTest, RunsOneBattleToItsEndAndReportsEveryUnit) {
    ASSERT_EQ(Run(Options(kDeck)), 0) << err_.str();
    nlohmann::json r = nlohmann::json::parse(out_.str());
    EXPECT_TRUE(r["result"] == "win" || r["result"] == "loss") << out_.str();
    EXPECT_GT(r["frames"].get<int>(), 0);
    // Frame k of the battle runs floor(5k/6) - floor(5(k-1)/6) fixed steps; the battle starts in frame 3.
    int frames = r["frames"];
    // The battle covers frames 3 to frames + 2, so the step running before it is subtracted. With
    // 10 frames this is 60 / 6 - 10 / 6 = 10 - 1 = 9 in integer division.
    EXPECT_EQ(r["fixedSteps"].get<int>(), (5 * (frames + 2)) / 6 - (5 * 2) / 6);
    // The sizes are asserted before indexing because operator[] on a mutable JSON array pads it
    // with nulls instead of failing.
    ASSERT_EQ(r["allies"].size(), 4u);
    ASSERT_EQ(r["enemies"].size(), 5u);
    EXPECT_EQ(r["allies"][0]["idx"], 1);
    EXPECT_EQ(r["allies"][2]["idx"], 2);
    // Allies stand at the deck's offsets from the player's area origin (15, 18.5) when the battle begins.
    EXPECT_EQ(r["allies"][0]["y"].get<float>(), 20.25f);
    for (const auto& side : {r["allies"], r["enemies"]})
        for (const auto& u : side) EXPECT_GT(u["maxHp"].get<int>(), 0);
}

TEST_F(SimulateTest, SameSeedGivesTheSameOutput) {
    SimulateOptions o = Options(kDeck);
    o.trace = true;
    ASSERT_EQ(Run(o), 0) << err_.str();
    std::string first = out_.str();
    ASSERT_EQ(Run(o), 0) << err_.str();
    EXPECT_EQ(out_.str(), first);
    // Trace lines come first, each with its frame and fixed step, then the result.
    std::istringstream lines(first);
    std::string line;
    int traced = 0;
    nlohmann::json last;
    while (std::getline(lines, line)) {
        // Parsing throws on a line that is not JSON, so stray text fails the test. After the loop
        // this variable holds the final line, which must be the result.
        last = nlohmann::json::parse(line);
        if (last.contains("event")) {
            ++traced;
            EXPECT_TRUE(last.contains("frame") && last.contains("fixedStep")) << line;
        }
    }
    EXPECT_GT(traced, 0);
    EXPECT_TRUE(last.contains("result"));
}

TEST_F(SimulateTest, BadInputIsOneClearErrorAndExitCodeOne) {
    struct Case {
        const char* what;
        std::function<void(SimulateOptions&)> change;
        const char* expected;
    };
    // Every case starts from valid options and spoils one thing, so the expected text can be tied
    // to that change. Cases can share a file name because each one rewrites its file just before
    // its run.
    std::vector<Case> cases = {
        {"no deck", [](SimulateOptions& o) { o.deckFile.clear(); }, "--deck"},
        {"missing deck file", [](SimulateOptions& o) { o.deckFile = "/nonexistent/deck.json"; }, "cannot be read"},
        {"stage past the last", [](SimulateOptions& o) { o.stage = 999; }, "--stage 999 does not exist"},
        {"stage 0", [](SimulateOptions& o) { o.stage = 0; }, "--stage must be 1 or more"},
        {"unknown unit", [this](SimulateOptions& o) { o.deckFile = Write("bad.json", R"([{"idx": 999, "position": {"x": 1, "y": 1}}])"); },
         "no unit with idx 999"},
        {"malformed deck", [this](SimulateOptions& o) { o.deckFile = Write("bad.json", "[{"); }, "bad.json"},
        {"empty deck", [this](SimulateOptions& o) { o.deckFile = Write("bad.json", "[]"); }, "no units"},
        {"unknown stat row", [this](SimulateOptions& o) { o.statChoicesFile = Write("stats.json", "[[99, 1]]"); },
         "no stat-tree row with idx 99"},
        {"stat option out of range", [this](SimulateOptions& o) { o.statChoicesFile = Write("stats.json", "[[1, 4]]"); },
         "options 1 to 3"},
        {"missing content", [](SimulateOptions& o) { o.contentDir = "/nonexistent"; }, "does not exist"},
    };
    for (const Case& c : cases) {
        SimulateOptions o = Options(kDeck);
        c.change(o);
        EXPECT_EQ(Run(o), 1) << c.what;
        EXPECT_NE(err_.str().find(c.expected), std::string::npos) << c.what << ": " << err_.str();
        EXPECT_EQ(out_.str(), "") << c.what;
        std::string err = err_.str();
        // Exactly one newline means the message is a single, terminated line with no follow-up
        // errors.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
    }
}

}  // namespace
