#include "player/records_cli.h"

#include <fmt/format.h>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/kv_store.h"
#include "player/record_json.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"
#include "player/version_checker.h"

namespace {

constexpr const char* kClassNames[] = {UserBattleDataBase::kClassName, UserInfoDataBase::kClassName, VersionChecker::kClassName};

std::string ReadAll(std::istream& in) { return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}; }

std::string Trim(const std::string& s) {
    const char* space = " \t\r\n";
    size_t b = s.find_first_not_of(space);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(space) - b + 1);
}

template <class T>
std::string DecodeAs(const std::string& value) {
    return T::FromStored(value).ToJson();
}

// The record's JSON, or throws; false when the class is not a record class.
bool Decode(const std::string& className, const std::string& value, std::string& json) {
    if (className == UserBattleDataBase::kClassName) json = DecodeAs<UserBattleDataBase>(value);
    else if (className == UserInfoDataBase::kClassName) json = DecodeAs<UserInfoDataBase>(value);
    else if (className == VersionChecker::kClassName) json = DecodeAs<VersionChecker>(value);
    else return false;
    return true;
}

bool Encode(const std::string& className, const nlohmann::json& j, std::string& value) {
    if (className == UserBattleDataBase::kClassName) value = UserBattleDataBase::FromJson(j).ToStored();
    else if (className == UserInfoDataBase::kClassName) value = UserInfoDataBase::FromJson(j).ToStored();
    else if (className == VersionChecker::kClassName) value = VersionChecker::FromJson(j).ToStored();
    else return false;
    return true;
}

void UnknownClass(const std::string& className, std::ostream& err) {
    err << fmt::format("error: unknown record class \"{}\" (expected UserBattleDataBase, UserInfoDataBase or VersionChecker)\n",
                       className);
}

}  // namespace

int RecordsDecode(const std::string& className, std::istream& in, std::ostream& out, std::ostream& err) {
    std::string text = Trim(ReadAll(in));
    try {
        if (text.empty()) {
            err << "error: no Base64 text on standard input\n";
            return 1;
        }
        std::string json;
        if (!Decode(className, text, json)) {
            UnknownClass(className, err);
            return 1;
        }
        out << json << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << fmt::format("error: the value is not a stored {}: {}\n", className, e.what());
        return 1;
    }
}

int RecordsEncode(const std::string& className, std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        nlohmann::json j = record_json::Parse(ReadAll(in));
        std::string value;
        if (!Encode(className, j, value)) {
            UnknownClass(className, err);
            return 1;
        }
        out << value << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << fmt::format("error: the input is not a {} record: {}\n", className, e.what());
        return 1;
    }
}

int RecordsDump(engine::KvStore& store, std::ostream& out, std::ostream& err) {
    std::string result = "{";
    int status = 0;
    for (const char* className : kClassNames) {
        if (!store.HasKey(className)) continue;
        try {
            std::string json;
            Decode(className, store.GetString(className), json);
            result += fmt::format("{}\"{}\":{}", result.size() > 1 ? "," : "", className, json);
        } catch (const std::exception& e) {
            err << fmt::format("error: the stored {} cannot be read: {}\n", className, e.what());
            status = 1;
        }
    }
    out << result << "}\n";
    return status;
}
