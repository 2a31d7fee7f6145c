// Arbitrary text as each content table and as the generated unit looks: a record read straight
// from the text equals the record read through the whole document, and the loaders (which try
// the text first) give the document's record or its error, message for message.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "battle/unit_looks.h"
#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/content_ranges.h"
#include "data/json_helper.h"

namespace {

// The record or the error, as text: floats are written in their shortest round-trip form, so
// equal text is equal bits.
template <class F>
std::string Outcome(F&& read) {
    try {
        return "ok " + WriteJsonValue(read()).dump();
    } catch (const ContentError& e) {
        return std::string("error ") + e.what();
    }
}

template <class T>
void Direct(const std::string& text, const std::string& document) {
    T direct{};
    if (ReadJsonDirect(text, direct) && "ok " + WriteJsonValue(direct).dump() != document) __builtin_trap();
}

template <class T>
void Table(const std::string& text) {
    // The wrapper object, and the bare array read as its one member.
    const std::string wrapped = Outcome([&] { return ReadJsonDocument<JsonHelper::Wrapper<T>>(JsonDocument("t.json", text)); });
    Direct<JsonHelper::Wrapper<T>>(text, wrapped);
    if (Outcome([&] { return JsonHelper::Wrapper<T>{JsonHelper::FromJson<T>(text, false, "t.json")}; }) != wrapped)
        __builtin_trap();
    const std::string bare =
        Outcome([&] { return ReadJsonDocument<JsonHelper::Wrapper<T>>(JsonHelper::ListDocument(text, "t.json")).Items; });
    Direct<std::vector<T>>(text, bare);
    if (Outcome([&] { return JsonHelper::FromJson<T>(text, true, "t.json"); }) != bare) __builtin_trap();
}

template <class T, class Check, class Load>
void List(const std::string& text, Check check, Load load) {
    const std::string plain = Outcome([&] { return ReadJsonDocument<T>(JsonDocument("t.json", text)); });
    Direct<T>(text, plain);
    const std::string checked = Outcome([&] {
        JsonDocument doc("t.json", text);
        T list = ReadJsonDocument<T>(doc);
        check(list, content_ranges::FailAt(doc, {std::string("lists")}));
        return list;
    });
    if (Outcome([&] { return load(text, "t.json"); }) != checked) __builtin_trap();
}

bool SameLooks(const UnitLookTable& a, const UnitLookTable& b) {
    auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    auto vec = [&](engine::Vector2 x, engine::Vector2 y) { return same(x.x, y.x) && same(x.y, y.y); };
    auto state = [&](const GeneratedStateLook& x, const GeneratedStateLook& y) {
        return x.frames == y.frames && same(x.fps, y.fps) && x.loop == y.loop && x.strike == y.strike;
    };
    if (a.units.size() != b.units.size()) return false;
    for (size_t i = 0; i < a.units.size(); ++i) {
        const GeneratedUnitLook &x = a.units[i], &y = b.units[i];
        if (x.idx != y.idx || !vec(x.size, y.size) || !vec(x.pivot, y.pivot) || !state(x.idle, y.idle) ||
            !state(x.move, y.move) || !state(x.attack, y.attack) || !state(x.die, y.die) ||
            x.projectileFrames != y.projectileFrames || !same(x.projectileFps, y.projectileFps) ||
            !vec(x.projectileSize, y.projectileSize) || x.explosionFrames != y.explosionFrames ||
            !vec(x.explosionSize, y.explosionSize))
            return false;
    }
    return true;
}

// The looks' document reading throws nlohmann's errors for values of another kind.
template <class F>
bool Looks(F&& parse, UnitLookTable& out, std::string& error) {
    try {
        out = parse();
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Table<BaseUnitData>(text);
    Table<LocalizationsData>(text);
    List<StageDataList>(text, content_ranges::CheckStages, ParseStageDataList);
    List<StatTreeDataList>(text, content_ranges::CheckStatTree, ParseStatTreeDataList);

    UnitLookTable viaText, viaDocument;
    std::string textError, documentError;
    const bool textOk = Looks([&] { return UnitLookTable::Parse(text); }, viaText, textError);
    const bool documentOk = Looks([&] { return UnitLookTable::ParseDocument(text); }, viaDocument, documentError);
    if (textOk != documentOk || textError != documentError || !SameLooks(viaText, viaDocument)) __builtin_trap();
    return 0;
}
