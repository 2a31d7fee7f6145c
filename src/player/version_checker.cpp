/*
 * Keeps the version recorded with the player's data in step with the running application. Check
 * fetches the record through Inst, which loads or creates it, and VersionCheck compares the two
 * texts, saves the running version if they differ and then unloads the record. The comparison
 * helpers order version texts part by part. The remaining methods convert the record to and from
 * its stored message and JSON.
 */
#include "player/version_checker.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/nrbf_dotnet.h"
#include "player/record_json.h"

using namespace engine::nrbf;
using user_data_detail::kLibraryName;

namespace {

// Returns one part more than there are dots: "1.2.0" gives three, "1." gives "1" and an empty
// part, and empty text gives one empty part.
std::vector<std::string> SplitOnDots(const std::string& s) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == '.') parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

// An invariant-culture style comparison: letters compare without regard to case first, then
// lower case before upper case; digits and other characters by their code. For the digit
// strings of version parts this is a character-by-character text order, "10" before "9".
int CultureCompare(const std::string& a, const std::string& b) {
    // The parameter is unsigned because std::tolower is undefined for negative values other than
    // EOF, which a signed char above 127 would produce.
    auto fold = [](unsigned char c) { return std::tolower(c); };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = fold(static_cast<unsigned char>(a[i])), y = fold(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // One text is a prefix of the other here, ignoring case, and the shorter sorts first: "1"
    // before "10", and empty text before anything else.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Only texts of equal length that differ at most in case get this far, so the first position
    // where the case differs decides: "a" before "A".
    for (size_t i = 0; i < n; ++i) {
        bool la = std::islower(static_cast<unsigned char>(a[i])), lb = std::islower(static_cast<unsigned char>(b[i]));
        if (la != lb) return la ? -1 : 1;
    }
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

}  // namespace

// A record created because the store held none therefore matches at once, and VersionCheck saves
// nothing further.
VersionChecker::VersionChecker() : _version(engine::Application::version()) {}

void VersionChecker::Check() { Inst().VersionCheck(); }

void VersionChecker::VersionCheck() {
    const std::string& app = engine::Application::version();
    if (_version != app) {
        engine::Log::Info("Version Different");
        engine::Log::Info("User Version : {} // Current Appllication Version : {}", _version, app);
        if (CheckLowVersion(_version, "1.0.0")) _version = "1.0.0";
        _version = app;
        Save();
    }
    // This stays last because it resets the pointer behind Inst; a save has to come before it, and
    // the next Inst reads the store again.
    Unload();
}

bool VersionChecker::IsUpdatedVersion(const std::string& checkVersion) const {
    return std::find(updateVersions.begin(), updateVersions.end(), checkVersion) != updateVersions.end();
}

bool VersionChecker::CheckLowVersion(const std::string& targetVersion, const std::string& checkAppVersion) {
    if (CultureCompare(targetVersion, checkAppVersion) == 0) return false;
    std::vector<std::string> target = SplitOnDots(targetVersion);
    std::vector<std::string> app = SplitOnDots(checkAppVersion);
    // Padding with empty parts makes indexes 0 to 2 valid for both lists. "1.2" against "1.2.0"
    // compares "" with "0" in third place and so counts as lower.
    target.resize(std::max<size_t>(target.size(), 3));
    app.resize(std::max<size_t>(app.size(), 3));
    // The first unequal part decides: for "1.2.0" against "1.3.0" the leading parts tie, then "2"
    // before "3" returns true.
    for (size_t i = 0; i < 3; ++i) {
        int c = CultureCompare(target[i], app[i]);
        if (c < 0) return true;
        if (c > 0) return false;
    }
    return false;
}

Message VersionChecker::ToMessage() const {
    Message m;
    MessageBuilder b(m);
    TypeName list = ListOf(TypeName::String());
    auto cls = b.Class(kClassName, kLibraryName, {{"_version", MemberType::String()}, {"updateVersions", list.AsMember()}});
    Value version = b.String(_version);
    std::vector<Value> items;
    for (const std::string& v : updateVersions) items.push_back(b.String(v));
    // The values follow the order of the member list given to b.Class: version first, then the
    // list.
    m.root = &b.New(cls, {version, b.List(TypeName::String(), std::move(items))});
    return m;
}

VersionChecker VersionChecker::FromMessage(const Message& message) {
    // One budget, made from the message's size, is shared by the version, the list and its
    // strings.
    ReadBudget budget(message.size);
    const Object& root = ReadClass(Value::Of(*message.root), kClassName, "the stored record");
    // The constructor fills in the running version, so the stored one must replace it below or
    // VersionCheck would see no difference.
    VersionChecker r;
    r._version = ReadString(ReadMember(root, "_version", kClassName), "VersionChecker._version", budget);
    auto items = ReadListItems(ReadMember(root, "updateVersions", kClassName), "VersionChecker.updateVersions", budget);
    r.updateVersions.clear();
    for (size_t i = 0; i < items.size(); ++i)
        r.updateVersions.push_back(ReadString(*items[i], fmt::format("VersionChecker.updateVersions[{}]", i), budget));
    return r;
}

std::string VersionChecker::ToJson() const {
    std::string out = fmt::format("{{\"_version\":{},\"updateVersions\":[", record_json::StringText(_version));
    for (size_t i = 0; i < updateVersions.size(); ++i) out += fmt::format("{}{}", i ? "," : "", record_json::StringText(updateVersions[i]));
    return out + "]}";
}

VersionChecker VersionChecker::FromJson(const nlohmann::json& j) {
    using namespace record_json;
    ExpectObject(j, {"_version", "updateVersions"}, kClassName);
    VersionChecker r;
    if (const auto* v = Field(j, "_version")) r._version = String(*v, "_version");
    if (const auto* list = Field(j, "updateVersions")) {
        // Before each push the size equals the index of the element being read, so the third
        // element is named updateVersions[2].
        for (const auto& v : Array(*list, "updateVersions"))
            r.updateVersions.push_back(String(v, fmt::format("updateVersions[{}]", r.updateVersions.size())));
    }
    return r;
}
