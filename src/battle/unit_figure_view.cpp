#include "battle/unit_figure_view.h"

#include <cmath>

#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"

namespace {
const char* const kAllyRing = "fx/ring_ally";
const char* const kEnemyRing = "fx/ring_enemy";
}  // namespace

int UnitFigureView::SortingOrderAt(float y) {
    // Rows are half a unit apart; a hundredth keeps units of one row apart from the next.
    return kUnitOrderBase + static_cast<int>(std::lround((40.0f - y) * 20.0f));
}

void UnitFigureView::Start() {
    unit_ = gameObject()->GetComponent<BaseUnit>();
    anim_ = gameObject()->GetComponent<engine::Animator>();
    figure_ = gameObject()->GetComponent<engine::SpriteRenderer>();
    const int order = SortingOrderAt(gameObject()->position().y);
    if (figure_) figure_->sortingOrder = order;
    // The ring is made here, not in the template, so templates and their copies stay as the
    // rules describe them.
    engine::GameObject* ringObj = engine::GameObject::Create("SideRing", gameObject());
    ringObj->SetLocalPosition({0, feetY, 0});
    ring_ = ringObj->AddComponent<engine::SpriteRenderer>();
    ring_->size = {ringWidth, ringWidth * 0.37f};
    ring_->sortingOrder = order - 1;
    ringAlly_ = !unit_ || unit_->isAlly;
    ring_->sprite = ringAlly_ ? kAllyRing : kEnemyRing;
}

void UnitFigureView::LateUpdate() {
    if (!unit_) return;
    // Enemies face left from the moment they stand on the field; the battle mirrors their
    // object only when it starts.
    if (figure_) figure_->flipX = !unit_->isAlly && gameObject()->lossyScale().x > 0;
    if (ring_) {
        if (unit_->isAlly != ringAlly_) {
            ringAlly_ = unit_->isAlly;
            ring_->sprite = ringAlly_ ? kAllyRing : kEnemyRing;
        }
        if (unit_->isDie && ring_->enabled()) ring_->SetEnabled(false);
    }
    if (anim_) {
        BattleView* battle = BattleView::Inst();
        anim_->speed = battle && battle->curBattleStateType == BattleStateType::Pause ? 0.0f : 1.0f;
    }
}
