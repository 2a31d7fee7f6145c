// Arbitrary text as the stat tree: it parses to rows whose values are in range, or is a
// ContentError; the bonuses of any choice of each row, and the deck bound, stay defined.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/content_ranges.h"
#include "engine/dictionary.h"
#include "stattree/stat_tree_bonus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StatTreeDataList tree;
    try {
        tree = ParseStatTreeDataList(std::string(reinterpret_cast<const char*>(data), size), "stattree.json");
    } catch (const ContentError&) {
        return 0;
    }
    content_ranges::CheckStatTree(tree, [](const auto&, const auto&) { __builtin_trap(); });
    if (ToJson(ParseStatTreeDataList(ToJson(tree), "written")) != ToJson(tree)) __builtin_trap();
    if (content_ranges::MaxDeckLength(&tree) < content_ranges::kAreaRows * content_ranges::kAreaColumnsWithoutBonus)
        __builtin_trap();
    // Every row at its last alternative, then at a position past it.
    for (int32_t extra : {0, 1}) {
        engine::Dictionary<int32_t, int32_t> choices;
        for (const StatTreeData& row : tree.lists)
            choices.Set(row.idx, static_cast<int32_t>(row.bonusStatDatas.size()) + extra);
        StatTreeBonus bonus;
        bonus.isDirtyStatTree = true;
        (void)bonus.GetStatTreeContainer(choices, &tree);
    }
    return 0;
}
