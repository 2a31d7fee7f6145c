#pragma once
#include <memory>
#include <vector>

#include "services/i_late_start.h"
#include "stattree/stat_tree_container.h"
#include "ui/base_view_escape_static.h"

namespace engine {
class Text;
}
class StatTreeListView;

// The stat tree: one row view per row of the stat-tree table, one choice per unlocked row, and a
// reset that clears every choice and every saved deck.
//
// The bonus cache and its dirty flag live in StatTreeBonus, which the units and the placement
// panel read without a view; this view sets the flag whenever it changes the choices.
class StatTreeView : public BaseViewEscapeStatic<StatTreeView>, public ILateStart {
public:
    FL_COMPONENT(StatTreeView)

    std::vector<StatTreeListView*> statTreeListViews;
    engine::Text* statResetText = nullptr;

    void Awake() override;
    void LateStart() override;
    void Open() override;
    void RefreshView();
    void ButtonResetStatTree();
    void ResetStatTree();
    // The summed bonuses of the choices, rebuilt only after a change.
    std::shared_ptr<const StatTreeContainer> GetStatTreeContainer();

    void RemapReferences(const engine::CloneMap& map) override;
};
