/*
 * Runs the content check command on the shipped content, which must pass, and on damaged copies,
 * which must fail with exit code 1 and name what is wrong. Each damaged case works on a fresh copy
 * in the temporary folder and deletes it afterwards, so the source tree is not written to. The log
 * is silenced at the start of a test and switched on again at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "app/content_check_command.h"
#include "engine/log.h"

namespace fs = std::filesystem;

namespace {
// A copy of the shipped content to spoil one file at a time.
fs::path CopyContent() {
    // A random number in the name keeps copies apart; fs::copy creates the folder itself.
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() / ("frontline-content-" + std::to_string(rd()));
    fs::copy(fs::path(FL_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
    return dir;
}
}  // namespace

TEST(ContentCheckCommand, ShippedContentPassesAndSpoiledTemplatesOrResourcesFailWithTheirPlace) {
    engine::Log::SetQuiet(true);
    std::ostringstream out, err;
    EXPECT_EQ(ContentCheckCommand(std::string(FL_SOURCE_DIR) + "/content", out, err), 0) << out.str() << err.str();

    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"unit_templates.json", "[{\"idx\": 1, \"attackEndFrame\": \"late\"}]", "unit_templates.json:1:"},
        {"Magics/1.json", "{\"name\": \"m\", \"colour\": 1}", "Magics/1.json:1:"},
    };
    for (const Case& c : cases) {
        fs::path dir = CopyContent();
        std::ofstream(dir / c.file) << c.text;
        std::ostringstream o, e;
        EXPECT_EQ(ContentCheckCommand(dir.string(), o, e), 1) << c.file;
        EXPECT_NE((o.str() + e.str()).find(c.expected), std::string::npos) << o.str() << e.str();
        fs::remove_all(dir);
    }
    engine::Log::SetQuiet(false);
}

TEST(ContentCheckCommand, EveryKoreanTextOfTheScreenNeedsItsTranslationRow) {
    engine::Log::SetQuiet(true);
    fs::path dir = CopyContent();
    // Drop the row of the settings title, which the main screen shows.
    nlohmann::json texts = nlohmann::json::parse(std::ifstream(dir / "localization.json"));
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i]["uid"] == "설정") texts.erase(i);
    // The row is gone but the JSON stays well formed, so the failure comes from the missing
    // translation and not from parsing.
    std::ofstream(dir / "localization.json") << texts.dump(2);
    std::ostringstream out, err;
    EXPECT_EQ(ContentCheckCommand(dir.string(), out, err), 1);
    EXPECT_NE(out.str().find("no row for the screen text \"설정\""), std::string::npos) << out.str() << err.str();
    EXPECT_EQ(out.str().find("content OK"), std::string::npos) << out.str();
    fs::remove_all(dir);
    engine::Log::SetQuiet(false);
}
