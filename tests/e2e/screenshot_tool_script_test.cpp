// The developer screenshot tool through the real game with --dev: keys on release, numbered
// captures into the data folder, whole-screen captures, and a number without a resource.
#include <fstream>

#include "script_harness.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
const char* kText = "mainUI/DevUI/DevPanel/ScreenShotText";

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Zeroed first, so a file that is missing or shorter than 24 bytes gives a size of 0 x 0 and
    // fails the comparison instead of reading leftover memory.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    auto be = [&](int at) {
        // PNG stores integers with the high byte first: 00 00 05 00 is 5 * 256 = 1280. Each byte
        // is widened before its shift, because a byte of 0x80 or more shifted left by 24 would not
        // fit a signed int.
        return static_cast<uint32_t>(h[at]) << 24 | static_cast<uint32_t>(h[at + 1]) << 16 |
               static_cast<uint32_t>(h[at + 2]) << 8 | h[at + 3];
    };
    // The 8-byte signature, the 4-byte chunk length and the 4-byte chunk type come first, so the
    // width starts at byte 16 and the height at byte 20.
    return {be(16), be(20)};
}

size_t FilesIn(const fs::path& dir) {
    // Iterating a folder that does not exist would throw, so a folder never created counts as
    // holding no files.
    if (!fs::is_directory(dir)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}
}  // namespace

TEST_F(ScriptTest, ShowingThenCapturingWritesTheShownNumbersFileAtTheConfiguredSize) {
    Seed(1);
    // The number starts at 1: E steps it to 2 here, as Q steps it to 0 in a later test. C leaves
    // it alone, so both captures go to 2.png.
    ScriptRun run = Run(json::array({{{"key", "E"}}, {{"key", "C"}}, {{"frames", 1}}, {{"dump", "captured"}},
                                     {{"key", "C"}}, {{"frames", 1}}}),
                        "--dev");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(TextsAt(run.Dump("captured"), kText), std::vector<std::string>{"2 capturing complete"});
    fs::path file = dataDir / "Sprites" / "2.png";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(PngSize(file), (std::pair<uint32_t, uint32_t>{128, 128}));
    EXPECT_EQ(FilesIn(dataDir / "Sprites"), 1u);  // the second capture replaced the file
}

TEST_F(ScriptTest, WholeScreenCaptureAdvancesTheNumberWithoutShowing) {
    Seed(1);
    ScriptRun run = Run(json::array({{{"key", "S"}}, {{"frames", 1}}, {{"dump", "s"}}, {{"key", "C"}}, {{"frames", 1}}}),
                        "--dev");
    ASSERT_EQ(run.code, 0) << run.err;
    // S changes the number but shows nothing, so the read-out keeps its start-up text.
    EXPECT_NE(TextsAt(run.Dump("s"), kText), std::vector<std::string>{"2"});
    fs::path shots = dataDir / "Assets" / "Sprites" / "ScreenShots";
    // The test does not know the capture's file name, so it takes the folder's first entry. This
    // has to stop the test on an empty folder, where there would be no entry to dereference.
    ASSERT_EQ(FilesIn(shots), 1u);
    EXPECT_EQ(PngSize(fs::directory_iterator(shots)->path()), (std::pair<uint32_t, uint32_t>{1280, 720}));
    EXPECT_TRUE(fs::exists(dataDir / "Sprites" / "2.png"));  // the following C uses the next number
    EXPECT_FALSE(fs::exists(dataDir / "Sprites" / "1.png"));
}

TEST_F(ScriptTest, SteppingBelowOneShowsNothingAndSaysSoInTheLog) {
    Seed(1);
    ScriptRun run = Run(json::array({{{"key", "Q"}}, {{"frames", 1}}, {{"dump", "zero"}}}), "--dev");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(TextsAt(run.Dump("zero"), kText), std::vector<std::string>{"0"});
    // The game has exited by now, so the log is read as the finished run left it.
    std::ifstream log(dataDir / "frontline.log");
    std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("Magics/0"), std::string::npos) << all;
}

TEST_F(ScriptTest, TheDeveloperPanelOpensTheToolsOwnScreenWhereTheKeysWorkAndEscapeComesBack) {
    Seed(1);
    ScriptRun run = Run(json::array({
        {{"click", "mainUI/DevUI/DevPanel/ScreenShotSceneButton"}},
        {{"frames", 2}},
        {{"dump", "opened"}},
        {{"key", "E"}},
        {{"key", "C"}},
        {{"frames", 1}},
        {{"dump", "captured"}},
        {{"key", "S"}},
        {{"frames", 1}},
        {{"key", "Escape"}},
        {{"frames", 3}},
        {{"dump", "back"}},
    }), "--dev");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.Dump("opened")["scene"], "ScreenShot");
    // The tool's own screen has its own read-out, so this looks under ShotUI and not at kText.
    EXPECT_EQ(TextsAt(run.Dump("captured"), "ShotUI/DebugText"), std::vector<std::string>{"2 capturing complete"});
    fs::path file = dataDir / "Sprites" / "2.png";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(PngSize(file), (std::pair<uint32_t, uint32_t>{128, 128}));
    fs::path shots = dataDir / "Assets" / "Sprites" / "ScreenShots";
    ASSERT_EQ(FilesIn(shots), 1u);
    EXPECT_EQ(PngSize(fs::directory_iterator(shots)->path()), (std::pair<uint32_t, uint32_t>{1280, 720}));
    const json& back = run.Dump("back");
    EXPECT_EQ(back["scene"], "Main");
    EXPECT_EQ(back["battleState"], "Wait");
    // On the placement screen Escape opens the exit confirmation, so a key press that leaked
    // through the scene change would leave an entry here.
    EXPECT_TRUE(back["escapeStack"].empty()) << "the release that left the tool opens nothing in the game";
}

TEST_F(ScriptTest, TheStartUpReadOutIsShownWithDevOnly) {
    Seed(1);
    ScriptRun player = Run(json::array({{{"dump", "screen"}}}));
    // Both runs use the same seeded data folder and the same script, which leaves the flag as the
    // intended difference.
    ScriptRun dev = Run(json::array({{{"dump", "screen"}}}), "--dev");
    ASSERT_EQ(player.code, 0) << player.err;
    ASSERT_EQ(dev.code, 0) << dev.err;
    EXPECT_TRUE(TextsAt(player.Dump("screen"), "mainUI/DebugText").empty());
    EXPECT_EQ(TextsAt(dev.Dump("screen"), "mainUI/DebugText").size(), 1u);
}
