// Arbitrary text as the stage list: it parses to stages whose values are all in range, or is a
// ContentError; what parses writes back and parses to the same list, and the stage lookups of the
// game (including creating a missing stage) work on it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/content_ranges.h"
#include "data/game_data_base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StageDataList list;
    try {
        list = ParseStageDataList(std::string(reinterpret_cast<const char*>(data), size), "stages.json");
    } catch (const ContentError&) {
        return 0;
    }
    content_ranges::CheckStages(list, [](const auto&, const auto&) { __builtin_trap(); });
    std::string written = ToJson(list);
    if (ToJson(ParseStageDataList(written, "written")) != written) __builtin_trap();
    GameDataBase db;
    db.stageDatas = std::make_shared<StageDataList>(list);
    int32_t last = db.GetLastStageNum();
    for (int32_t idx : {1, last, last + 1, 0}) {
        StageData* stage = db.FindStageDataOfIdx(idx);
        if (!stage || stage->idx != idx) __builtin_trap();
    }
    return 0;
}
