// Our stored records through the real .NET-format serializer (Mono), whenever it is installed:
// the peer in tools/nrbf-peer is compiled into a temporary folder, reads what we wrote, and
// writes it again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "player/record_json.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"
#include "player/version_checker.h"
#include "player_store_fixture.h"

namespace fs = std::filesystem;

namespace {

// The shell's "command -v" exits with 0 when it finds the program; what it prints is thrown away.
bool OnPath(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0; }

class NrbfPeerTest : public ::testing::Test {
protected:
    // Compiles the peer once for the whole suite. Without Mono it returns before dir_ is set, and
    // the empty path later tells TearDownTestSuite that there is no folder to remove.
    static void SetUpTestSuite() {
        if (!OnPath("mono") || !OnPath("mcs")) return;
        dir_ = fs::temp_directory_path() / ("fl-peer-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fs::path source = fs::path(FL_SOURCE_DIR) / "tools" / "nrbf-peer" / "Peer.cs";
        // The compiler's messages go to mcs.log, from which SetUp takes the text of its failure.
        std::string cmd = "mcs -nologo -out:" + (dir_ / "frontline.exe").string() + " " + source.string() + " > " +
                          (dir_ / "mcs.log").string() + " 2>&1";
        built_ = std::system(cmd.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // Missing tools skip the test; a peer that does not compile fails it.
    void SetUp() override {
        if (!OnPath("mono") || !OnPath("mcs")) GTEST_SKIP() << "mono is not installed";
        ASSERT_TRUE(built_) << ReadTextFile(dir_ / "mcs.log");
    }

    // Runs the peer on a stored value; its standard output without the newline.
    static std::string Peer(const char* mode, const char* cls, const std::string& stored) {
        // Each call overwrites the same three files, so two calls must not overlap.
        fs::path in = dir_ / "in.txt", out = dir_ / "out.txt", err = dir_ / "err.txt";
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the peer reads it.
        std::ofstream(in) << stored << "\n";
        std::string cmd = "mono " + (dir_ / "frontline.exe").string() + " " + mode + " " + cls + " < " + in.string() + " > " +
                          out.string() + " 2> " + err.string();
        int status = std::system(cmd.c_str());
        // Has to be EXPECT: a fatal ASSERT returns without a value and does not compile in a
        // function that returns a string.
        EXPECT_EQ(status, 0) << ReadTextFile(err);
        std::string text = ReadTextFile(out);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    // The peer reads our value into the same record, and writes it back byte for byte.
    template <class T>
    static void ExpectPeerAgrees(const T& record, const char* what) {
        std::string stored = record.ToStored();
        // The peer's JSON is read into a record and written again by our code, so only the
        // contents are compared and not the peer's spacing or number style.
        T read = T::FromJson(record_json::Parse(Peer("decode", T::kClassName, stored)));
        EXPECT_EQ(read.ToJson(), record.ToJson()) << what;
        EXPECT_EQ(Peer("reencode", T::kClassName, stored), stored) << what;
    }

    // Static because the suite's set-up runs before any test object exists; inline lets them be
    // defined inside the class.
    static inline fs::path dir_;
    static inline bool built_ = false;
};

}  // namespace

TEST_F(NrbfPeerTest, ReadsAndRewritesOurBattleRecords) {
    ExpectPeerAgrees(UserBattleDataBase(), "defaults");

    UserBattleDataBase played;
    played.placeList[0] = {{3, {1.25f, 1.25f}}, {17, {0.1f, -2.5f}}};
    played.placeList[2] = {{1, {2, 2}}};
    played.curSelectPlaceListNum = 2;
    played.SetHighestStageNum(12);
    played.SetLateSelectStageNum(9);
    played.SetStatTreeContent(5, 1);
    played.GetSelectedBonusStat(7);
    // Key 5 is set a second time after another stat was asked for, so the stored map has had an
    // entry written over.
    played.SetStatTreeContent(5, 3);
    played.rewardedStageNums = {1, 5, 10};
    ExpectPeerAgrees(played, "a played record");

    UserBattleDataBase odd;
    float inf = std::numeric_limits<float>::infinity();
    // Covers NaN, both infinities, negative zero, the smallest positive float and the largest
    // finite one. The comparison is between texts, so even NaN, which never equals itself, can
    // match.
    odd.placeList[1] = {{INT32_MIN, {std::nanf(""), inf}}, {INT32_MAX, {-inf, -0.0f}}, {0, {1e-45f, 3.4028235e38f}}};
    odd.statTreeList.Set(INT32_MIN, -1);
    // The map is given an entry first, so what gets stored is a map that was emptied and not one
    // that was never used.
    odd.ClearStatTree();
    odd.rewardedStageNums.clear();
    ExpectPeerAgrees(odd, "extreme values and a cleared map");

    // Past 4096 bytes: long decks, a map that grew many times, a reward list over one block.
    UserBattleDataBase large;
    // i % 3 deals 200 units to each of the three decks; x climbs in quarters up to 149.75.
    for (int i = 0; i < 600; ++i) large.placeList[static_cast<size_t>(i % 3)].push_back({i % 40, {i * 0.25f, (i % 7) * 0.5f}});
    for (int k = 0; k < 150; ++k) large.SetStatTreeContent(k * 7, k % 5);
    // Adds 1498 numbers; at four bytes each that is 5992 bytes, more than one block of 4096.
    for (int s = 2; s < 1500; ++s) large.rewardedStageNums.push_back(s);
    // Four Base64 characters carry three bytes, so this estimates the size of the message itself
    // and requires more than four blocks.
    ASSERT_GT(large.ToStored().size() * 3 / 4, 16384u);
    ExpectPeerAgrees(large, "a large record");
}

TEST_F(NrbfPeerTest, ReadsAndRewritesOurSettingsAndVersionRecords) {
    ExpectPeerAgrees(UserInfoDataBase(), "default settings");
    UserInfoDataBase changed;
    changed.soundBgmOn = false;
    changed.languageSelectClear = true;
    changed.language = 10;
    ExpectPeerAgrees(changed, "changed settings");
    changed.language = -77;
    ExpectPeerAgrees(changed, "an unknown language");

    ExpectPeerAgrees(VersionChecker(), "default version");
    // "0.9.5" is both the version and a list entry, and "1.0.0" is listed twice, so the byte
    // comparison also covers how repeated strings are written.
    ExpectPeerAgrees(VersionChecker::FromJson(record_json::Parse(
                         R"({"_version":"0.9.5","updateVersions":["0.9.0","1.0.0","0.9.5","1.0.0"]})")),
                     "repeated strings");
    // 41 + 4 + 700 + 1 + 6 = 752 bytes of UTF-8. The format writes a string's length with seven
    // bits to a byte, so any length over 127 needs a second one. The four-byte character takes two
    // UTF-16 units in .NET.
    std::string longText = std::string(41, '9') + "\xf0\x9f\x98\x80" + std::string(700, '7') + "-베타";
    ExpectPeerAgrees(VersionChecker::FromJson(record_json::Parse("{\"_version\":\"" + longText + "\",\"updateVersions\":[\"한국어\"]}")),
                     "long and non-ASCII text");
}
