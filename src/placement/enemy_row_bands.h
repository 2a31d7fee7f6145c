#pragma once
#include <cstdint>
#include <vector>

#include "engine/component.h"

class BattleView;
namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

// While the player places units, faint bands across the field mark the rows the enemy army
// stands in (each enemy's box, overlapping ones merged): units only fight foes near their own
// row, so the army must cover them. On the first stage a short hint says so. Presentation only.
class EnemyRowBands : public engine::Component {
public:
    FL_COMPONENT(EnemyRowBands)

    BattleView* battleView = nullptr;
    engine::GameObject* hintObj = nullptr;  // shown during placement on the first stage
    float fieldMinX = 13;  // without a camera mover to read the field's ends from

    struct Band {
        float bottom = 0, top = 0;
    };
    // Overlapping or touching boxes merged into one band, lowest first.
    static std::vector<Band> Merge(std::vector<Band> boxes);
    const std::vector<Band>& bands() const { return bands_; }

    void LateUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void Show(bool placing);

    std::vector<Band> bands_;
    std::vector<engine::SpriteRenderer*> sprites_;
    uint64_t shownKey_ = 0;
};
