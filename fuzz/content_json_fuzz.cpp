// Arbitrary text into the fast content JSON reader, against nlohmann and the document reading it
// stands in for: where it reads the text itself it builds exactly nlohmann's value (number kinds
// and float bits included), and every table it fills straight from the text is the one the
// document reads; where it leaves the text to them, nothing is checked.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/content_error.h"
#include "data/json_helper.h"
#include "data/json_record.h"
#include "engine/json_parse.h"

namespace {

bool Same(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case nlohmann::json::value_t::object: {
            if (a.size() != b.size()) return false;
            for (auto it = a.begin(); it != a.end(); ++it) {
                auto other = b.find(it.key());
                if (other == b.end() || !Same(*it, *other)) return false;
            }
            return true;
        }
        case nlohmann::json::value_t::array:
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!Same(a[i], b[i])) return false;
            return true;
        case nlohmann::json::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        default: return a == b;
    }
}

// A bare array of rows, as the roster and the texts are written.
template <class Row>
void RowsAsTheDocumentReadsThem(const std::string& text) {
    std::vector<Row> direct;
    if (!ReadJsonDirect(text, direct)) return;
    std::vector<Row> read;
    try {
        read = ReadJsonDocument<JsonHelper::Wrapper<Row>>(JsonHelper::ListDocument(text, "rows.json")).Items;
    } catch (const ContentError&) {
        __builtin_trap();  // read straight from the text, refused by the document
    }
    if (JsonHelper::ToJson(direct) != JsonHelper::ToJson(read)) __builtin_trap();
}

// One object holding the list, as the stages and the stat tree are written.
template <class List>
void ListAsTheDocumentReadsIt(const std::string& text) {
    List direct;
    if (!ReadJsonDirect(text, direct)) return;
    List read;
    try {
        read = ReadJsonDocument<List>(JsonDocument("list.json", text));
    } catch (const ContentError&) {
        __builtin_trap();
    }
    if (ToJsonText(direct) != ToJsonText(read)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json fast;
    if (engine::ParseJsonFast(text, fast)) {
        nlohmann::json slow = nlohmann::json::parse(text, nullptr, false);
        if (slow.is_discarded() || !Same(fast, slow)) __builtin_trap();
    }
    RowsAsTheDocumentReadsThem<BaseUnitData>(text);
    RowsAsTheDocumentReadsThem<LocalizationsData>(text);
    ListAsTheDocumentReadsIt<StageDataList>(text);
    ListAsTheDocumentReadsIt<StatTreeDataList>(text);
    return 0;
}
