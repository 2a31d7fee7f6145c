/*
 * Keeps a unit's picture in step with its state by polling the unit every frame. LateUpdate sets
 * the facing, the side ring and the animation speed at any time, but runs Feedback and Marks only
 * once the battle has left Wait. Feedback compares the unit with the values remembered from the
 * previous frame and turns differences into flashes, numbers and puffs. Marks creates each status
 * sprite when it is first needed and afterwards only switches it on and off.
 */
#include "battle/unit_figure_view.h"

#include <cmath>

#include "battle/base_unit.h"
#include "battle/battle_feedback.h"
#include "battle/battle_view.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"

namespace {
const char* const kAllyRing = "fx/ring_ally";
const char* const kEnemyRing = "fx/ring_enemy";
}  // namespace

// A lower y gives a higher order: y 10 yields the base plus 600, and y 9.5 yields the base plus
// 610.
int UnitFigureView::SortingOrderAt(float y) {
    // Rows are half a unit apart; a hundredth keeps units of one row apart from the next.
    return kUnitOrderBase + static_cast<int>(std::lround((40.0f - y) * 20.0f));
}

void UnitFigureView::Start() {
    unit_ = gameObject()->GetComponent<BaseUnit>();
    anim_ = gameObject()->GetComponent<engine::Animator>();
    figure_ = gameObject()->GetComponent<engine::SpriteRenderer>();
    // Taken once from the starting height; later movement does not change it.
    const int order = SortingOrderAt(gameObject()->position().y);
    if (figure_) figure_->sortingOrder = order;
    // The ring is made here, not in the template, so templates and their copies stay as the
    // rules describe them.
    engine::GameObject* ringObj = engine::GameObject::Create("SideRing", gameObject());
    ringObj->SetLocalPosition({0, feetY, 0});
    ring_ = ringObj->AddComponent<engine::SpriteRenderer>();
    ring_->size = {ringWidth, ringWidth * 0.37f};
    // One below the unit's own figure, yet still above figures half a unit higher up, which are 10
    // lower.
    ring_->sortingOrder = order - 1;
    // An object without a BaseUnit gets the ally ring.
    ringAlly_ = !unit_ || unit_->isAlly;
    ring_->sprite = ringAlly_ ? kAllyRing : kEnemyRing;
}

void UnitFigureView::LateUpdate() {
    if (!unit_) return;
    // Enemies face left from the moment they stand on the field; the battle mirrors their
    // object only when it starts.
    if (figure_) figure_->flipX = !unit_->isAlly && gameObject()->lossyScale().x > 0;
    if (ring_) {
        // The side may change after Start, so the sprite is swapped when it differs from the
        // remembered one.
        if (unit_->isAlly != ringAlly_) {
            ringAlly_ = unit_->isAlly;
            ring_->sprite = ringAlly_ ? kAllyRing : kEnemyRing;
        }
        if (unit_->isDie && ring_->enabled()) ring_->SetEnabled(false);
    }
    BattleView* battle = BattleView::Inst();
    // Set before the return below, so the animation also runs at normal speed while waiting.
    if (anim_) anim_->speed = battle && battle->curBattleStateType == BattleStateType::Pause ? 0.0f : 1.0f;
    // Hit points and effects are followed only once the battle has begun: play sets them.
    if (!battle || battle->curBattleStateType == BattleStateType::Wait) {
        tracking_ = false;
        return;
    }
    Feedback();
    Marks();
}

void UnitFigureView::Feedback() {
    BattleFeedback* fx = BattleFeedback::Inst();
    const engine::Vector3 at = gameObject()->position();
    // The first frame after Wait only records a baseline. Otherwise hit points set at the start of
    // play would show up as damage or healing.
    if (!tracking_) {
        tracking_ = true;
        lastHp_ = unit_->hp;
        wasPushed_ = unit_->isPushedBack;
        wasDead_ = unit_->isDie;
    }
    if (unit_->hp != lastHp_) {
        // Going from 30 to 18 shows -12 and starts the flash, while a gain shows a number without
        // one. Several changes within a frame appear as their net sum.
        int change = unit_->hp - lastHp_;
        if (change < 0) flashLeft_ = kFlashFrames;
        if (fx) fx->ShowNumber({at.x, at.y + topY, 0}, change, change > 0);
        lastHp_ = unit_->hp;
    }
    if (figure_) {
        figure_->flash = flashLeft_ > 0 ? 1.0f : 0.0f;
        // Lowered after use, so a hit lights the figure for kFlashFrames frames; another hit
        // starts the count afresh.
        if (flashLeft_ > 0) --flashLeft_;
    }
    // Only the change from not pushed to pushed raises a puff, so one long push does not repeat it
    // each frame.
    if (unit_->isPushedBack && !wasPushed_ && fx) fx->ShowPuff({at.x, at.y + feetY, 0}, ringWidth * 1.1f, false);
    wasPushed_ = unit_->isPushedBack;
    if (unit_->isDie && !wasDead_ && fx) fx->ShowPuff({at.x, at.y + feetY, 0}, ringWidth * 1.3f, true);
    wasDead_ = unit_->isDie;
}

// The mark is a child of the unit's object and so moves with it; the caller keeps the pointer for
// switching it later.
engine::SpriteRenderer* UnitFigureView::Mark(const char* name, const char* sprite, engine::Vector2 size) {
    engine::GameObject* obj = engine::GameObject::Create(name, gameObject());
    auto* sr = obj->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->size = size;
    sr->sortingOrder = kFeedbackOrder - 1;
    return sr;
}

void UnitFigureView::Marks() {
    // Death hides the marks even if the status flags stay set.
    const bool alive = !unit_->isDie;
    const bool stunned = alive && unit_->isStuned;
    // The three stars are made together, so the first one stands for all of them.
    if (stunned && !stars_[0])
        for (auto*& star : stars_) star = Mark("StunStar", "fx/star", {0.13f, 0.13f});
    if (stars_[0]) {
        const float spin = engine::Time::time() * 5.0f;
        for (int j = 0; j < 3; ++j) {
            engine::SpriteRenderer* star = stars_[j];
            if (star->enabled() != stunned) star->SetEnabled(stunned);
            if (!stunned) continue;
            // 2.0944 radians is a third of a turn, which spaces the three stars evenly. The
            // unequal factors below flatten their circle into an ellipse.
            float a = spin + static_cast<float>(j) * 2.0944f;
            star->gameObject()->SetLocalPosition({0.16f * std::cos(a), topY + 0.04f + 0.045f * std::sin(a), 0});
        }
    }
    const bool slowed = alive && unit_->isSlowed;
    if (slowed && !slow_) {
        slow_ = Mark("SlowBand", "fx/slow", {ringWidth * 1.15f, ringWidth * 0.42f});
        slow_->gameObject()->SetLocalPosition({0, feetY, 0});
    }
    // Once made, the band is kept and toggled, and only when its state differs.
    if (slow_ && slow_->enabled() != slowed) slow_->SetEnabled(slowed);
    const bool weak = alive && unit_->isWeaponBreak;
    if (weak && !weaken_) {
        weaken_ = Mark("WeakenMark", "fx/weaken", {0.2f, 0.2f});
        // Placed to the side of the centre, near the height the stars circle at.
        weaken_->gameObject()->SetLocalPosition({0.2f, topY - 0.02f, 0});
    }
    if (weaken_ && weaken_->enabled() != weak) weaken_->SetEnabled(weak);
}
