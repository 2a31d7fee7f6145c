/*
 * Converts stored records to JSON and back for the command line. A constant table pairs each class
 * name with a decode and an encode function made from the class's own conversions. RecordsDecode
 * and RecordsEncode pick one row by name, while RecordsDump walks the whole table over a store.
 * The conversions report bad input by throwing, and the commands turn that into a line on `err`
 * and status 1.
 */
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

std::string ReadAll(std::istream& in) { return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}; }

// For " ab\n" the first kept index is 1 and the last is 2, so 2 characters are copied. Text of
// nothing but white space gives an empty string, which RecordsDecode reports by itself.
std::string Trim(const std::string& s) {
    const char* space = " \t\r\n";
    size_t b = s.find_first_not_of(space);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(space) - b + 1);
}

// A record class the commands know, with its conversions (which throw on bad input).
struct RecordClass {
    const char* name;
    std::string (*decode)(const std::string& stored);
    std::string (*encode)(const nlohmann::json& j);
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr.
template <class T>
constexpr RecordClass Known() {
    return {T::kClassName, [](const std::string& stored) { return T::FromStored(stored).ToJson(); },
            [](const nlohmann::json& j) { return T::FromJson(j).ToStored(); }};
}

// A class added here must also be added to the message in UnknownClass, which lists the names by
// hand.
constexpr RecordClass kRecordClasses[] = {Known<UserBattleDataBase>(), Known<UserInfoDataBase>(), Known<VersionChecker>()};

const RecordClass* Find(const std::string& className) {
    for (const RecordClass& c : kRecordClasses)
        if (className == c.name) return &c;
    return nullptr;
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
        const RecordClass* c = Find(className);
        if (!c) {
            UnknownClass(className, err);
            return 1;
        }
        out << c->decode(text) << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << fmt::format("error: the value is not a stored {}: {}\n", className, e.what());
        return 1;
    }
}

int RecordsEncode(const std::string& className, std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        // Parsing comes before the lookup, so malformed JSON is reported even when the class name
        // is unknown too.
        nlohmann::json j = record_json::Parse(ReadAll(in));
        const RecordClass* c = Find(className);
        if (!c) {
            UnknownClass(className, err);
            return 1;
        }
        out << c->encode(j) << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << fmt::format("error: the input is not a {} record: {}\n", className, e.what());
        return 1;
    }
}

// A record that cannot be read sets the status to 1 and is left out; the rest is still written as
// one complete object.
int RecordsDump(engine::KvStore& store, std::ostream& out, std::ostream& err) {
    std::string result = "{";
    int status = 0;
    for (const RecordClass& c : kRecordClasses) {
        if (!store.HasKey(c.name)) continue;
        try {
            std::string json = c.decode(store.GetString(c.name));
            // A size above 1 means something already follows the opening brace, so a comma is
            // needed. The decoded record is JSON already and goes in unquoted.
            result += fmt::format("{}\"{}\":{}", result.size() > 1 ? "," : "", c.name, json);
        } catch (const std::exception& e) {
            err << fmt::format("error: the stored {} cannot be read: {}\n", c.name, e.what());
            status = 1;
        }
    }
    // The entries kept as they were when a record could not be read or had to be mended, raw.
    for (const std::string& key : store.Keys()) {
        bool copy = false;
        for (const RecordClass& c : kRecordClasses)
            for (const char* kind : {".unreadable.", ".adjusted."})
                copy |= key.rfind(std::string(c.name) + kind, 0) == 0;
        // Key and value are raw text here, so both are quoted and escaped by nlohmann.
        if (copy) result += fmt::format("{}{}:{}", result.size() > 1 ? "," : "", nlohmann::json(key).dump(), nlohmann::json(store.GetString(key)).dump());
    }
    out << result << "}\n";
    return status;
}
