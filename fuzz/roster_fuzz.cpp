// Arbitrary text as the unit roster (units.json): loading ends in a roster whose every value is
// in its range, or in a ContentError, never in a crash, a hang or undefined behaviour; a roster
// that loads writes back to JSON that loads to the same rows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/content_error.h"
#include "data/content_ranges.h"
#include "data/game_data_base.h"
#include "data/json_helper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto statTree = [] {
        auto tree = std::make_shared<StatTreeDataList>();
        StatTreeData row;
        row.bonusStatDatas = {{StatTreeDataType::vitality, 50}, {StatTreeDataType::physicsPower, 20}};
        tree->lists = {row, row};
        return tree;
    }();
    GameDataBase db;
    db.unitDataText = {"units.json", std::string(reinterpret_cast<const char*>(data), size)};
    db.localizationsDataText = {"localization.json", "[]"};
    db.statTreeDatas = statTree;
    try {
        db.Load();
    } catch (const ContentError&) {
        return 0;
    }
    content_ranges::CheckRoster(db.unitDatas, [](const auto&, const auto&) { __builtin_trap(); });
    std::string written = JsonHelper::ToJson(db.unitDatas);
    auto back = JsonHelper::FromJson<BaseUnitData>(written, false);
    if (back.size() != db.unitDatas.size() || JsonHelper::ToJson(back) != written) __builtin_trap();
    for (const BaseUnitData& row : db.unitDatas) (void)db.FindUnitDataOfIdx(row.idx);
    return 0;
}
