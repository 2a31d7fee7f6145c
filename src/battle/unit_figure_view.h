#pragma once
// How a unit is shown, read from the unit and never written back: drawn in front of the units
// behind it, a ring at its feet in its side's colour (the figure itself is only greyed and
// mirrored for enemies), and its animation held while the battle is paused.
#include "engine/component.h"

class BaseUnit;
namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

class UnitFigureView : public engine::Component {
public:
    FL_COMPONENT(UnitFigureView)

    // Sorting orders of the battlefield: units by their row, then missiles, bursts and marks.
    static constexpr int kUnitOrderBase = 1000;
    static constexpr int kProjectileOrder = 3000;
    static constexpr int kExplosionOrder = 3100;
    static constexpr int kFeedbackOrder = 4000;
    // A unit lower on the field stands nearer the viewer.
    static int SortingOrderAt(float y);

    float feetY = -0.2f;      // the feet below the object's position (the box's bottom edge)
    float ringWidth = 0.55f;  // the side ring's width in world units

    void Start() override;
    void LateUpdate() override;

private:
    BaseUnit* unit_ = nullptr;
    engine::Animator* anim_ = nullptr;
    engine::SpriteRenderer* figure_ = nullptr;
    engine::SpriteRenderer* ring_ = nullptr;
    bool ringAlly_ = true;
};
