#pragma once
// Runs `frontline script` on the real binary, in a data folder of its own, and collects the dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct ScriptRun {
    int code = -1;
    std::vector<nlohmann::json> dumps;
    std::string err;
    // The dump of that label; fails the test when there is none.
    const nlohmann::json& Dump(const std::string& label) const;
};

// `frontline ARGS` (after `launcher`, when given), its standard output and, through `errFile`,
// its standard error.
struct Command {
    int code = -1;
    std::string out;
    std::string err;
};
Command RunFrontline(const std::string& args, const std::filesystem::path& errFile, const std::string& launcher = "");

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes records into the store before the game starts: settings with the first-run language
    // choice and the tutorial done (unless fresh), and a battle record with this highest stage.
    void Seed(int highestStage, bool firstRunDone = true, int lateSelectStageNum = 1);
    // Rewrites the settings record with the first-run flags and a language code.
    void SeedSettings(bool firstRunDone, int language);
    // Rewrites the settings record with these music and effects switches (first run done).
    void SeedSound(bool bgmOn, bool effectOn);
    // `launcher` goes in front of the command (for example xvfb-run for a real window).
    ScriptRun Run(const nlohmann::json& steps, const std::string& extraArgs = "", const std::string& launcher = "");

    std::filesystem::path dataDir;
};

// Runs a shell command; its standard output, and its exit code in `code`.
std::string RunCapture(const std::string& cmd, int* code = nullptr);
// `frontline simulate` on the deck of a script's dump (the allies it shows, from the placement
// origin), as parsed JSON.
nlohmann::json SimulateDeckOf(const nlohmann::json& dump, const std::filesystem::path& dir, int stage, int seed,
                              const std::string& extraArgs = "");
// The units of a simulate result still standing in their lists (not yet through their death),
// shaped like a dump's: idx, x, y, hp.
nlohmann::json StandingUnits(const nlohmann::json& simulated, const char* side);

// Convenience: a screen point over a battlefield cell.
nlohmann::json World(float x, float y);
// Every text shown whose path ends with `suffix`, in dump order.
std::vector<std::string> TextsAt(const nlohmann::json& dump, const std::string& suffix);

// Fifteen units over the three rows the first stage's enemies walk: stage 1 is won.
nlohmann::json WinningArmy();
// `steps` followed by `more`.
nlohmann::json Then(nlohmann::json steps, const nlohmann::json& more);
