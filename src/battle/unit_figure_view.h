#pragma once
// How a unit is shown, read from the unit and never written back: drawn in front of the units
// behind it, a ring at its feet in its side's colour (the figure itself is only greyed and
// mirrored for enemies), its animation held while the battle is paused, and the feedback of
// the fight: a white flash and a number when it loses hit points, a green number when it
// gains them, dust when pushed back, stars while stunned, a blue band while slowed, a cracked
// sword while weakened and a puff of smoke when it dies.
#include "engine/component.h"
#include "engine/math.h"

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

    static constexpr int kFlashFrames = 2;

    float feetY = -0.2f;      // the feet below the object's position (the box's bottom edge)
    float topY = 0.45f;       // the top of the head above the object's position
    float ringWidth = 0.55f;  // the side ring's width in world units

    void Start() override;
    void LateUpdate() override;

private:
    void Feedback();
    void Marks();
    engine::SpriteRenderer* Mark(const char* name, const char* sprite, engine::Vector2 size);

    BaseUnit* unit_ = nullptr;
    engine::Animator* anim_ = nullptr;
    engine::SpriteRenderer* figure_ = nullptr;
    engine::SpriteRenderer* ring_ = nullptr;
    bool ringAlly_ = true;
    bool tracking_ = false;  // hit points are followed from the start of the battle on
    int lastHp_ = 0;
    int flashLeft_ = 0;
    bool wasPushed_ = false;
    bool wasDead_ = false;
    engine::SpriteRenderer* stars_[3] = {nullptr, nullptr, nullptr};
    engine::SpriteRenderer* slow_ = nullptr;
    engine::SpriteRenderer* weaken_ = nullptr;
};
