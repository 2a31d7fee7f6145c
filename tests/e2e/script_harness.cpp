/*
 * Runs the game binary as a child process through the shell and turns what it prints into JSON for
 * tests to inspect. A test first seeds records into the key-value store in its own data folder;
 * Run then writes the steps to a script file there, starts the binary on that folder and collects
 * the dumps. SimulateDeckOf takes the allies from such a dump back to the binary's simulate mode,
 * and StandingUnits trims that result for comparison with a dump.
 */
#include "script_harness.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/kv_store.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"

using nlohmann::json;

// When two dumps share a label, the earlier one is returned.
const json& ScriptRun::Dump(const std::string& label) const {
    for (const json& d : dumps)
        if (d.value("label", "") == label) return d;
    ADD_FAILURE() << "no dump labelled " << label << "; stderr:\n" << err;
    // ADD_FAILURE doesn't leave the function, so a reference must still be returned; the static
    // object outlives the call.
    static const json empty = json::object();
    return empty;
}

void ScriptTest::SetUp() {
    std::random_device rd;
    dataDir = std::filesystem::temp_directory_path() /
              ("frontline-e2e-" + std::to_string(rd()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dataDir);
}

void ScriptTest::TearDown() {
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

namespace {
// Replaces the whole settings record, so fields the caller left alone return to their defaults.
// The store is local and flushed, so the data is written before the game starts.
void StoreSettings(const std::filesystem::path& dataDir, const UserInfoDataBase& info) {
    engine::KvStore store(dataDir.string());
    store.SetString(UserInfoDataBase::kClassName, info.ToStored());
    store.Flush();
}
}  // namespace

void ScriptTest::SeedSettings(bool firstRunDone, int language) {
    UserInfoDataBase info;
    info.tutorialClear = firstRunDone;
    info.languageSelectClear = firstRunDone;
    info.language = language;
    StoreSettings(dataDir, info);
}

void ScriptTest::Seed(int highestStage, bool firstRunDone, int lateSelectStageNum) {
    SeedSettings(firstRunDone, UserInfoDataBase().language);
    engine::KvStore store(dataDir.string());
    UserBattleDataBase battle;
    battle.highestStage = highestStage;
    battle.lateSelectStageNum = lateSelectStageNum;
    store.SetString(UserBattleDataBase::kClassName, battle.ToStored());
    store.Flush();
}

// A failed start leaves `code` untouched, which is why callers initialise it to -1.
std::string RunCapture(const std::string& cmd, int* code) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot start " << cmd;
        return out;
    }
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    // pclose gives a wait status, not an exit code: a normal exit with 3 yields 3, an end by
    // signal yields -1.
    if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

json SimulateDeckOf(const json& dump, const std::filesystem::path& dir, int stage, int seed,
                    const std::string& extraArgs) {
    json deck = json::array();
    // Dumps hold battlefield coordinates, while a deck counts from the placement origin (15,
    // 18.5): an ally at (15.25, 18.75) is written as (0.25, 0.25).
    for (const json& u : dump["allies"])
        deck.push_back({{"idx", u["idx"]},
                        {"position", {{"x", u["x"].get<float>() - 15.0f}, {"y", u["y"].get<float>() - 18.5f}}}});
    std::filesystem::path file = dir / "deck.json";
    // The temporary stream closes at the end of the statement, so the deck is complete on disk
    // before the child reads it.
    std::ofstream(file) << deck.dump();
    int code = -1;
    std::string out = RunCapture(std::string(FL_BINARY) + " simulate --stage " + std::to_string(stage) + " --deck " +
                                     file.string() + " --seed " + std::to_string(seed) + " " + extraArgs + " 2>&1",
                                 &code);
    EXPECT_EQ(code, 0) << out;
    // Standard error is merged into the output, so the result is taken from its last opening text
    // onward; without one, an empty object is returned.
    size_t last = out.rfind("{\"result\"");
    return json::parse(last == std::string::npos ? std::string("{}") : out.substr(last), nullptr, false);
}

json StandingUnits(const json& simulated, const char* side) {
    json out = json::array();
    if (!simulated.contains(side)) return out;
    for (const json& u : simulated[side])
        if (u["state"] != "Die")
            out.push_back({{"idx", u["idx"]}, {"x", u["x"].get<float>()}, {"y", u["y"].get<float>()}, {"hp", u["hp"]}});
    return out;
}

Command RunFrontline(const std::string& args, const std::filesystem::path& errFile, const std::string& launcher) {
    std::string cmd = launcher + (launcher.empty() ? "" : " ") + std::string(FL_BINARY) + " " + args + " 2>" + errFile.string();
    Command c;
    c.out = RunCapture(cmd, &c.code);
    // RunCapture has waited for the command to end, so the error file is complete here.
    std::ifstream e(errFile);
    std::stringstream ss;
    ss << e.rdbuf();
    c.err = ss.str();
    return c;
}

ScriptRun ScriptTest::Run(const json& steps, const std::string& extraArgs, const std::string& launcher) {
    std::filesystem::path script = dataDir / "script.json";
    std::ofstream(script) << steps.dump();
    Command c = RunFrontline("script " + script.string() + " --data-dir " + dataDir.string() + " --seed 7 " + extraArgs,
                             dataDir / "stderr.txt", launcher);
    ScriptRun run;
    run.code = c.code;
    run.err = c.err;
    std::istringstream lines(c.out);
    std::string line;
    while (std::getline(lines, line)) {
        // Other output lines are skipped; a malformed dump becomes a discarded value instead of
        // throwing.
        if (line.empty() || line[0] != '{') continue;
        run.dumps.push_back(json::parse(line, nullptr, false));
    }
    return run;
}

// Call this after Seed, because Seed rewrites the same record and would reset both switches to
// their defaults.
void ScriptTest::SeedSound(bool bgmOn, bool effectOn) {
    UserInfoDataBase info;
    info.tutorialClear = true;
    info.languageSelectClear = true;
    info.soundBgmOn = bgmOn;
    info.soundEffectOn = effectOn;
    StoreSettings(dataDir, info);
}

json World(float x, float y) { return json::array({x, y}); }

std::vector<std::string> TextsAt(const json& dump, const std::string& suffix) {
    std::vector<std::string> out;
    if (!dump.contains("texts")) return out;
    for (const json& t : dump["texts"]) {
        std::string path = t.value("path", "");
        // The size check comes first because the unsigned subtraction would wrap for a path
        // shorter than the suffix.
        if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(t.value("text", ""));
    }
    return out;
}

json WinningArmy() {
    json steps = json::array({{{"click", "mainUI/PlacePannel/PlacementPanel/Roster/Entry0"}}});
    // Three drags of five cells ask for 15 copies; 14 are placed.
    for (float y : {19.75f, 20.25f, 20.75f})
        steps.push_back({{"dragWorld", {World(15.1f, y), World(17.4f, y)}}, {"frames", 30}});
    steps.push_back({{"click", "mainUI/SimplePopupView/RootView/CloseButton"}});  // the 15th copy was refused
    steps.push_back({{"click", "mainUI/PlacePannel/PlacementPanel/Roster/Entry1"}});
    // Fills the cell left by the refused copy with the second roster entry's unit, which brings
    // the army to fifteen.
    steps.push_back({{"tapWorld", World(17.25f, 20.75f)}});
    return steps;
}

json Then(json steps, const json& more) {
    for (const json& s : more) steps.push_back(s);
    return steps;
}
