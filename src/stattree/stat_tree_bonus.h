#pragma once
// The bonus cache of the stat tree: the player's choices summed into one StatTreeContainer,
// rebuilt only when isDirtyStatTree is set. The stat tree view owns the flag's life cycle (it sets
// it when created, after its late start, on a choice and on a reset); the units and the placement
// panel only read the record.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/stat_tree_data.h"
#include "stattree/stat_tree_container.h"

class StatTreeBonus {
public:
    // The one cache of the process.
    static StatTreeBonus& Inst();

    std::shared_ptr<StatTreeContainer> statTreeContainer;
    bool isDirtyStatTree = true;

    // The cached record for the player's choices (the battle record's statTreeList) over the
    // loaded stat-tree table. The same object until the flag is set again; holders of an old
    // record keep its values.
    std::shared_ptr<const StatTreeContainer> GetStatTreeContainer();

    // The same over explicit inputs: `statTreeList` iterates (row idx, 1-based position) pairs.
    template <class Choices>
    std::shared_ptr<const StatTreeContainer> GetStatTreeContainer(const Choices& statTreeList,
                                                                  const StatTreeDataList* table) {
        if (!isDirtyStatTree && statTreeContainer) return statTreeContainer;
        isDirtyStatTree = false;
        statTreeContainer = std::make_shared<StatTreeContainer>();
        std::vector<StatData> chosen;
        for (const auto& [rowIdx, position] : statTreeList) {
            if (position == 0) continue;
            if (const StatData* option = FindOption(table, rowIdx, position)) chosen.push_back(option->DeepCopy());
        }
        for (const StatData& option : chosen) statTreeContainer->Add(option.statType, option.point);
        return statTreeContainer;
    }

private:
    // Option `position` (1-based) of the first row with that idx; nullptr when either is missing,
    // which only a record saved against another stat-tree table can hold.
    static const StatData* FindOption(const StatTreeDataList* table, int32_t rowIdx, int32_t position);
};
