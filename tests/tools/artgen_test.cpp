// The art generator: the same content gives the same bytes, every row of any roster gets a
// figure with the four animation states, an icon and, for throwers, a missile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "battle/unit_looks.h"

namespace fs = std::filesystem;

namespace {

// Read in binary so that images come back byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Keys are paths relative to the root, so the trees of two output folders can be compared name by
// name.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = Slurp(e.path());
    return files;
}

class ArtGenerator : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. SetUp still clears it first, in case an earlier process with the same id left
        // files behind.
        dir_ = fs::temp_directory_path() / ("frontline-artgen-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "content");
        // One row of every body the generator knows, two of them without a template entry:
        // rows the content adds later get their looks from their values alone.
        std::ofstream(dir_ / "content/units.json") << R"([
 {"idx": 3, "grade": 0, "scaleType": 0, "unitType": 1, "damageType": 0, "attackType": 0, "range": 2},
 {"idx": 7, "grade": 5, "scaleType": 0, "unitType": 0, "damageType": 1, "attackType": 1, "range": 7},
 {"idx": 40, "grade": 8, "scaleType": 1, "unitType": 0, "damageType": 0, "attackType": 0},
 {"idx": 41, "grade": 10, "scaleType": 2, "unitType": 0, "damageType": 0, "attackType": 1, "range": 12},
 {"idx": 42, "grade": 12, "scaleType": 2, "unitType": 1, "damageType": 0, "attackType": 0},
 {"idx": 43, "grade": 13, "scaleType": 3, "unitType": 2, "damageType": 1, "attackType": 1, "range": 6}])";
        // Rows 40 and 42 are the ones left out here. A row throws when it has a projectile entry,
        // even an empty one as for 43, and only 41 has an explosion. The stream is a temporary, so
        // the file is closed and complete by the end of the statement.
        std::ofstream(dir_ / "content/unit_templates.json") << R"([
 {"idx": 3, "attackThrowDamageFrame": 5, "attackEndFrame": 9},
 {"idx": 7, "projectile": {"moveSpeed": 0.2}},
 {"idx": 41, "projectile": {"explosion": {"attackEndFrame": 10, "size": {"x": 0.6, "y": 0.6}}}},
 {"idx": 43, "projectile": {}}])";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Gives the status of the finished command, 0 for success. Two threads are used so that the
    // comparison of two runs would also notice output that depends on the order in which threads
    // finish.
    int Run(const std::string& out) {
        std::string cmd = std::string(FL_ARTGEN) + " --content " + (dir_ / "content").string() + " --out " +
                          (dir_ / out).string() + " --threads 2";
        return std::system(cmd.c_str());
    }

    fs::path dir_;
};

}  // namespace

TEST_F(ArtGenerator, TwoRunsWriteTheSameBytes) {
    ASSERT_EQ(Run("a"), 0);
    ASSERT_EQ(Run("b"), 0);
    auto a = Tree(dir_ / "a"), b = Tree(dir_ / "b");
    // Without a lower bound, two runs that wrote nothing at all would count as equal.
    EXPECT_GT(a.size(), 100u);
    // With equal counts, finding every name of a in b below is enough to show that b has no extra
    // files.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name;
        // EXPECT_TRUE on the comparison keeps raw image bytes out of the failure message, which
        // EXPECT_EQ would print.
        EXPECT_TRUE(bytes == it->second) << name << " differs between runs";
    }
}

TEST_F(ArtGenerator, EveryRowGetsFourStatesAnIconAndItsMissile) {
    ASSERT_EQ(Run("a"), 0);
    const fs::path sprites = dir_ / "a/sprites";
    UnitLookTable table = UnitLookTable::Parse(Slurp(sprites / "units/looks.json"));
    for (int idx : {3, 7, 40, 41, 42, 43}) {
        const GeneratedUnitLook* look = table.Find(idx);
        ASSERT_NE(look, nullptr) << idx;
        for (const GeneratedStateLook* s : {&look->idle, &look->move, &look->attack, &look->die}) {
            ASSERT_FALSE(s->frames.empty()) << idx;
            for (const std::string& f : s->frames) EXPECT_TRUE(fs::is_regular_file(sprites / (f + ".png"))) << f;
        }
        // The strike is a frame index with at least one frame before it and one after it: in an
        // attack of six frames it may be 1 to 4.
        EXPECT_GE(look->attack.strike, 1) << "an attack winds up before it strikes";
        EXPECT_LT(look->attack.strike, static_cast<int>(look->attack.frames.size()) - 1) << "and recovers after";
        EXPECT_TRUE(fs::is_regular_file(sprites / ("icons/units/" + std::to_string(idx) + ".png"))) << idx;
        bool throws = idx == 7 || idx == 41 || idx == 43;
        // Compared as equal truth values, so it fails both for a thrower without a missile and for
        // a melee row that was given one.
        EXPECT_EQ(!look->projectileFrames.empty(), throws) << idx;
        EXPECT_EQ(!look->explosionFrames.empty(), idx == 41) << idx;
        // The feet stand on the box's bottom edge, inside the canvas.
        EXPECT_GT(look->pivot.y, 0.0f);
        EXPECT_LT(look->pivot.y, 0.5f);
    }
}

TEST_F(ArtGenerator, BadContentIsOneClearErrorAndANonZeroExit) {
    // The array breaks off after its first value, so the file exists but cannot be parsed.
    std::ofstream(dir_ / "content/units.json") << "[{\"idx\": 1,";
    // The command is put together here and not by Run, because the error output has to go into a
    // file for the check below.
    std::string cmd = std::string(FL_ARTGEN) + " --content " + (dir_ / "content").string() + " --out " +
                      (dir_ / "a").string() + " 2>" + (dir_ / "err.txt").string();
    EXPECT_NE(std::system(cmd.c_str()), 0);
    std::string err = Slurp(dir_ / "err.txt");
    // The message has to name the file at fault, so whoever edits the content knows where to look.
    EXPECT_NE(err.find("units.json"), std::string::npos) << err;
}
