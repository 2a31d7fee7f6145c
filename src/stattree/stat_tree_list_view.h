#pragma once
#include <cstdint>
#include <vector>

#include "data/stat_tree_data.h"
#include "engine/component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// One row of the stat tree: the stage that unlocks it and its option buttons. Button i stands for
// option i + 1 of the row.
class StatTreeListView : public engine::Component {
public:
    FL_COMPONENT(StatTreeListView)

    StatTreeData statTreeData;
    engine::Text* stageNumText = nullptr;
    std::vector<engine::Image*> statButtonsImage;
    std::vector<engine::Text*> statButtonsText;
    engine::GameObject* blindObj = nullptr;

    void SetListView(const StatTreeData& bonusStatTreeData);
    void RefreshListView();
    // False only for an unlocked row without a choice: the battle view's notice icon waits on it.
    bool CheckIsSelected();
    void ButtonClickStat(int32_t num);

    // Locked while the player's highest stage is below the row's required stage.
    bool IsLocked() const;

    void RemapReferences(const engine::CloneMap& map) override;
};
