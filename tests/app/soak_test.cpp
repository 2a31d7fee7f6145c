// Many battles in one process, the main screen reloaded between them as a language change does:
// memory stays flat. FL_SOAK_BATTLES=1000 runs the long soak and prints the resident set size at
// its start and end; the default is a few battles.
#include <cstdlib>
#include <fstream>
#include <string>

#include "../battle/controller_fixture.h"
#include "battle/result_view.h"

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int Battles() {
    const char* n = std::getenv("FL_SOAK_BATTLES");
    return n ? std::atoi(n) : 4;
}

using SoakTest = MainSceneTest;

TEST_F(SoakTest, BattlesWithReloadsBetweenThemKeepMemoryFlat) {
    TestContent content;
    content.units = {{1, 1, R"("vitality": 4, "power": 3, "attackSpeed": 2, "moveSpeed": 2)"}};
    const int battles = Battles();
    long startKb = 0;
    int wins = 0, losses = 0;
    for (int b = 0; b < battles; ++b) {
        Record().GetCurPlaceDeck().clear();
        for (int row = 0; row < 7; ++row)
            Record().GetCurPlaceDeck().emplace_back(1, engine::Vector2{0.25f + 0.5f * (row % 2), 0.25f + 0.5f * row});
        Record().lateSelectStageNum = 1 + b % 3;
        if (b == 0) Start(content);
        else {
            engine::Engine::Get().LoadSceneNow("Main");  // what a language change does
            Frames(2);
        }
        Battle().ButtonPlayBattle();
        ASSERT_EQ(Battle().curBattleStateType, BattleStateType::Play);
        for (int f = 0; f < 20000 && Battle().curBattleStateType != BattleStateType::End; ++f) Frames(1);
        ASSERT_EQ(Battle().curBattleStateType, BattleStateType::End) << "battle " << b << " did not end";
        (Battle().resultView->won() ? wins : losses)++;
        if (b == std::min(battles - 1, 9)) startKb = ResidentKb();  // once the caches are warm
    }
    long endKb = ResidentKb();
    std::printf("soak: %d battles (%d won, %d lost), resident set %ld kB after battle %d, %ld kB at the end\n", battles,
                wins, losses, startKb, std::min(battles, 10), endKb);
    if (battles >= 100) {
        EXPECT_LT(endKb - startKb, 20 * 1024) << "memory grew by more than 20 MB";
    }
}

}  // namespace
