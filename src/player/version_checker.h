#pragma once
// Remembers the application version under which the player's data was last written, and runs
// the upgrade steps for older data when the running version differs.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "player/user_data_base.h"

class VersionChecker : public UserDataBaseOf<VersionChecker> {
public:
    static constexpr const char* kClassName = "VersionChecker";

    // The recorded version starts as the running application's version.
    VersionChecker();

    // Compares the record with the running version (loading or creating it), upgrades and
    // saves it when they differ, and drops it from memory in every case.
    static void Check();

    engine::nrbf::Message ToMessage() const;
    static VersionChecker FromMessage(const engine::nrbf::Message& message);
    std::string ToJson() const;
    static VersionChecker FromJson(const nlohmann::json& j);

    friend bool operator==(const VersionChecker& a, const VersionChecker& b) {
        return a._version == b._version && a.updateVersions == b.updateVersions;
    }

private:
    friend struct VersionCheckerAccess;  // tests

    void VersionCheck();
    bool IsUpdatedVersion(const std::string& checkVersion) const;
    // True when targetVersion is lower: the first three dot-separated parts compared in order,
    // each as text (so "10" sorts before "9"); a missing part is empty text.
    static bool CheckLowVersion(const std::string& targetVersion, const std::string& checkAppVersion);

    std::string _version;
    std::vector<std::string> updateVersions;
};
