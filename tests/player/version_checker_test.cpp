/*
 * Tests how a stored version is compared with the running one and what Check does about the
 * result. Two helpers are tested alone: the part-by-part comparison and the search in
 * updateVersions. The later tests set the application version, run Check on the fixture's store,
 * and look at the log, the store, the disk and the list of loaded records. Check leaves its record
 * in that list but not as the current instance, so the next Inst loads a new one.
 */
#include "player/version_checker.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "player/data_base_root.h"
#include "player_store_fixture.h"

struct VersionCheckerAccess {
    static bool CheckLowVersion(const std::string& a, const std::string& b) { return VersionChecker::CheckLowVersion(a, b); }
    static bool IsUpdatedVersion(const VersionChecker& v, const std::string& s) { return v.IsUpdatedVersion(s); }
};

TEST(VersionChecker, ComparesVersionPartsAsText) {
    struct Case {
        const char* target;
        const char* app;
        bool lower;
    };
    // The first parts that differ decide, by text order. In "1.0.0" against "0.9.5" the 1 settles
    // it, although 0 is below 9 in the second place; "10" is below "9" because its first character
    // is smaller.
    const Case cases[] = {
        {"1.0.0", "1.0.0", false},
        {"0.9.5", "1.0.0", true},
        {"1.0.0", "0.9.5", false},
        {"1.2.0", "1.10.0", false},   // "2" sorts after "10"
        {"1.10.0", "1.9.0", true},
        {"1.0.9", "1.0.10", false},
        {"2.0.0", "10.0.0", false},
        {"1.0.0.1", "1.0.0.2", false},  // differs only after the third part
        {"1.0", "1.0.0", true},         // a missing part is empty text
        {"1.0.0-beta", "1.0.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionCheckerAccess::CheckLowVersion(c.target, c.app), c.lower) << c.target << " against " << c.app;
}

TEST(VersionChecker, KnowsOnlyTheVersionsItListsExactly) {
    VersionChecker v = VersionChecker::FromStored(Golden("version-old", ".b64"));
    EXPECT_TRUE(VersionCheckerAccess::IsUpdatedVersion(v, "1.0.0"));
    EXPECT_FALSE(VersionCheckerAccess::IsUpdatedVersion(v, "1.0"));
    // 0.9.5 is the version this record itself carries, but it is not in its list, so it does not
    // count.
    EXPECT_FALSE(VersionCheckerAccess::IsUpdatedVersion(v, "0.9.5"));
}

class VersionCheckTest : public PlayerStoreTest {};

TEST_F(VersionCheckTest, TheSameVersionChangesNothing) {
    engine::Application::SetVersion("1.0.2");
    // Built after SetVersion so that the new record carries 1.0.2, the version Check will compare
    // it with.
    store_.SetString("VersionChecker", VersionChecker().ToStored());
    store_.Flush();
    engine::Log::StartCapture();
    VersionChecker::Check();
    EXPECT_TRUE(engine::Log::StopCapture().empty());
    EXPECT_FALSE(store_.HasUnflushedChanges());
    EXPECT_FALSE(VersionChecker::IsLoaded());
    EXPECT_EQ(DataBaseRoot::userDataBaseList.size(), 1u);
}

TEST_F(VersionCheckTest, AnOlderVersionIsLoggedUpgradedAndSaved) {
    store_.SetString("VersionChecker", Golden("version-old", ".b64"));  // 0.9.5
    store_.Flush();
    engine::Application::SetVersion("1.0.2");
    engine::Log::StartCapture();
    VersionChecker::Check();
    EXPECT_EQ(engine::Log::StopCapture(),
              (std::vector<std::string>{"Version Different", "User Version : 0.9.5 // Current Appllication Version : 1.0.2"}));
    EXPECT_FALSE(VersionChecker::IsLoaded());
    // Only _version moves on; the listed versions keep their order and their duplicate. The disk
    // still has 0.9.5 because Check saves without flushing.
    EXPECT_EQ(VersionChecker::FromStored(store_.GetString("VersionChecker")).ToJson(),
              R"({"_version":"1.0.2","updateVersions":["0.9.0","1.0.0","1.0.0"]})");
    EXPECT_EQ(VersionChecker::FromStored(OnDisk("VersionChecker")).ToJson(), R"({"_version":"0.9.5","updateVersions":["0.9.0","1.0.0","1.0.0"]})");

    // The dropped copy stays loaded for SaveUserDataAll, and the next Inst reads the store again.
    VersionChecker& again = VersionChecker::Inst();
    ASSERT_EQ(DataBaseRoot::userDataBaseList.size(), 2u);
    EXPECT_NE(DataBaseRoot::userDataBaseList[0].get(), &again);
    EXPECT_EQ(again.ToJson(), R"({"_version":"1.0.2","updateVersions":["0.9.0","1.0.0","1.0.0"]})");
}

TEST_F(VersionCheckTest, AFirstCheckFindsTheRunningVersion) {
    engine::Application::SetVersion("2.3.4");
    engine::Log::StartCapture();
    VersionChecker::Check();
    EXPECT_TRUE(engine::Log::StopCapture().empty());
    EXPECT_EQ(VersionChecker::FromStored(store_.GetString("VersionChecker")).ToJson(), R"({"_version":"2.3.4","updateVersions":[]})");
}
