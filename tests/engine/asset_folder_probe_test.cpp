// Looking many images up in one folder gives what a lookup of each full path gives: content
// first, then the generated assets, regular files only, links followed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/application.h"

namespace {

namespace fs = std::filesystem;

class AssetFolderProbeTest : public ::testing::Test {
protected:
    // The asset roots are process-wide, so the old ones are saved for TearDown to restore. Neither
    // new root is created here: File makes folders on demand, which lets a test choose which root
    // has a given folder.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("frontline-probe-" + std::to_string(::getpid()));
        // Clears anything left by an earlier process that had the same id.
        fs::remove_all(root_);
        savedContent_ = engine::Application::contentPath();
        savedAssets_ = engine::Application::generatedAssetsPath();
        engine::Application::SetContentPath((root_ / "content").string());
        engine::Application::SetGeneratedAssetsPath((root_ / "assets").string());
    }
    void TearDown() override {
        engine::Application::SetContentPath(savedContent_);
        engine::Application::SetGeneratedAssetsPath(savedAssets_);
        fs::remove_all(root_);
    }
    void File(const fs::path& relative) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << "x";
    }

    fs::path root_;
    std::string savedContent_, savedAssets_;
};

TEST_F(AssetFolderProbeTest, FindsWhatAFullPathLookupFinds) {
    File("content/sprites/own.png");
    File("assets/sprites/made.png");
    File("content/sprites/both.png");
    File("assets/sprites/both.png");
    File("assets/sprites/units/deep.png");
    File("assets/other/outside.png");
    fs::create_directories(root_ / "content/sprites/folder.png");
    // The link sits in the content root but its target is in the assets, so finding it requires
    // following the link.
    fs::create_symlink(root_ / "assets/sprites/made.png", root_ / "content/sprites/linked.png");
    fs::create_symlink(root_ / "nowhere.png", root_ / "content/sprites/dangling.png");

    // Besides plain names, the list has a nested path, one that climbs out of the folder, one
    // differing only in case, and an empty name that leaves just the folder itself.
    const char* names[] = {"own.png",      "made.png",     "both.png",     "missing.png",       "folder.png",
                           "linked.png",   "dangling.png", "units/deep.png", "units/none.png", "../other/outside.png",
                           "Own.png",      ""};
    const engine::AssetFolderProbe probe("sprites");
    for (const char* name : names) {
        // The full lookup supplies the expected answer, so a name like "Own.png" passes whether or
        // not the file system distinguishes case.
        const bool full = !engine::Application::FindAsset(std::string("sprites/") + name).empty();
        EXPECT_EQ(probe.Has(name), full) << name;
    }
    // Fixed answers, because the loop above would also pass if both lookups were wrong in the same
    // way.
    EXPECT_TRUE(probe.Has("own.png"));
    EXPECT_TRUE(probe.Has("units/deep.png"));
    EXPECT_FALSE(probe.Has("folder.png"));
    EXPECT_FALSE(probe.Has("dangling.png"));
}

TEST_F(AssetFolderProbeTest, AFolderMissingFromARootOrBothFindsNothingThere) {
    File("assets/sprites/made.png");
    {
        const engine::AssetFolderProbe probe("sprites");  // the content has no sprites folder
        EXPECT_TRUE(probe.Has("made.png"));
        EXPECT_FALSE(probe.Has("own.png"));
    }
    // No root has this folder, and the file under sprites must not show through.
    const engine::AssetFolderProbe none("sounds");
    EXPECT_FALSE(none.Has("made.png"));
}

}  // namespace
