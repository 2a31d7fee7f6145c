// Battles are frame-exact: `frontline simulate --trace` must print the same bytes as when the
// goldens were taken, for every stage of a frozen copy of the content and for large random
// battles. Any change of a rule, of the order of operations or of a float operation shows here.
//
// FL_WRITE_BATTLE_GOLDENS=1 rewrites tests/fixtures/battles/golden.txt from the current binary;
// do that only for a deliberate change of the rules, never to make this test pass.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(FL_TEST_FIXTURES) / "battles";

struct BattleCase {
    std::string name;
    std::vector<std::string> args;
};

std::vector<BattleCase> LoadCases() {
    std::ifstream in(kFixtures / "cases.json");
    nlohmann::json cases = nlohmann::json::parse(in);
    std::vector<BattleCase> out;
    for (const auto& c : cases) {
        BattleCase bc;
        bc.name = c["name"];
        bc.args = {"--content", (kFixtures / "content").string(), "--seed", std::to_string(c["seed"].get<int>()),
                   "simulate", "--trace", "--stage", std::to_string(c["stage"].get<int>()),
                   "--deck", (kFixtures / c["deck"].get<std::string>()).string()};
        if (c.contains("highestStage")) {
            bc.args.push_back("--highest-stage");
            bc.args.push_back(std::to_string(c["highestStage"].get<int>()));
        }
        if (c.contains("statChoices")) {
            bc.args.push_back("--stat-choices");
            bc.args.push_back((kFixtures / c["statChoices"].get<std::string>()).string());
        }
        out.push_back(bc);
    }
    return out;
}

// FNV-1a, 64 bits: enough to tell two traces apart, and the same on every machine.
uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

struct RunResult {
    int code = -1;
    std::string out;
};

RunResult RunBinary(const std::vector<std::string>& args) {
    fs::path outFile = fs::temp_directory_path() / fmt::format("fl-golden-out-{}", ::getpid());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all = {FL_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    RunResult r;
    if (posix_spawn(&pid, FL_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    r.out = text.str();
    fs::remove(outFile);
    return r;
}

// The last line is the result object; keep a readable summary of it beside the hash.
std::string Summary(const std::string& out) {
    std::string last = out;
    size_t end = last.find_last_not_of('\n');
    last = last.substr(0, end + 1);
    size_t nl = last.rfind('\n');
    if (nl != std::string::npos) last = last.substr(nl + 1);
    try {
        nlohmann::json r = nlohmann::json::parse(last);
        return fmt::format("{} frames={} steps={}", r["result"].get<std::string>(), r["frames"].get<int64_t>(),
                           r["fixedSteps"].get<int64_t>());
    } catch (const std::exception&) {
        return "unparsable";
    }
}

std::string GoldenLine(const BattleCase& c, const RunResult& r) {
    return fmt::format("{} {:016x} {} {}", c.name, Fnv1a(r.out), r.out.size(), Summary(r.out));
}

std::map<std::string, std::string> LoadGoldens() {
    std::map<std::string, std::string> goldens;
    std::ifstream in(kFixtures / "golden.txt");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') goldens[line.substr(0, line.find(' '))] = line;
    return goldens;
}

class BattleGoldenTest : public ::testing::TestWithParam<BattleCase> {};

TEST_P(BattleGoldenTest, TraceIsByteIdentical) {
    const BattleCase& c = GetParam();
    RunResult r = RunBinary(c.args);
    ASSERT_EQ(r.code, 0) << c.name;
    std::map<std::string, std::string> goldens = LoadGoldens();
    auto it = goldens.find(c.name);
    ASSERT_NE(it, goldens.end()) << "no golden for " << c.name;
    EXPECT_EQ(GoldenLine(c, r), it->second);
}

INSTANTIATE_TEST_SUITE_P(Cases, BattleGoldenTest, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<BattleCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Not a check: writes the goldens when asked to.
TEST(BattleGoldenWriter, WritesGoldensWhenAsked) {
    if (!std::getenv("FL_WRITE_BATTLE_GOLDENS")) GTEST_SKIP() << "set FL_WRITE_BATTLE_GOLDENS=1 to rewrite";
    std::ofstream out(kFixtures / "golden.txt");
    out << "# name fnv1a64 bytes result: frontline simulate --trace on the cases of cases.json\n";
    for (const BattleCase& c : LoadCases()) {
        RunResult r = RunBinary(c.args);
        ASSERT_EQ(r.code, 0) << c.name;
        out << GoldenLine(c, r) << "\n";
    }
}

}  // namespace
