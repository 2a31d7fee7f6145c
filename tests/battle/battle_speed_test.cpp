// Battle speed runs whole frames of the game per presented frame: the battle, event for event,
// is the same at every speed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/simulate_cli.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

TEST(BattleSpeedTest, TheTraceIsTheSameAtEverySpeed) {
    engine::Log::SetQuiet(true);
    fs::path dir = fs::temp_directory_path() / ("fl-speed-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SimulateOptions o;
    o.contentDir = std::string(FL_TEST_FIXTURES) + "/battles/content";
    o.deckFile = (dir / "deck.json").string();
    // Melee, archers, mages and a healer: projectiles, explosions and deaths all take part.
    std::ofstream(o.deckFile) << R"([{"idx":1,"position":{"x":2.25,"y":1.75}},{"idx":1,"position":{"x":2.25,"y":1.25}},
        {"idx":3,"position":{"x":2.25,"y":2.25}},{"idx":2,"position":{"x":0.25,"y":1.75}},{"idx":4,"position":{"x":0.75,"y":1.25}},
        {"idx":6,"position":{"x":0.75,"y":2.25}},{"idx":5,"position":{"x":1.75,"y":0.75}}])";
    o.stage = 5;
    o.highestStage = 5;
    o.seed = 11;
    o.trace = true;
    o.report = true;
    std::string outputs[3];
    const int32_t speeds[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        o.speed = speeds[i];
        std::ostringstream out, err;
        ASSERT_EQ(SimulateCommand(o, out, err), 0) << err.str();
        outputs[i] = out.str();
    }
    EXPECT_NE(outputs[0].find("\"event\":\"death\""), std::string::npos);
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(outputs[2], outputs[0]);
    fs::remove_all(dir);
    engine::Log::SetQuiet(false);
}

}  // namespace
