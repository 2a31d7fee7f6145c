/*
 * ShowView stores pointers to both sides' live lists, sums the maximum hit points once and starts
 * a coroutine that keeps recomputing the shares. The maxima stay fixed afterwards, so a unit that
 * leaves its list lowers its side's share. Refresh reads the stored pointers unchecked and
 * therefore needs ShowView to have run first.
 */
#include "battle/hp_bar_view.h"

#include <cmath>
#include <fmt/format.h>

#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"

namespace {

// A side without hit points to lose (no units at the start) shows an empty bar.
float Share(float hp, int64_t maxHp) {
    // Without this, an empty side would divide zero by zero and pass NaN on as the bar's scale.
    if (maxHp == 0) return 0;
    return hp / static_cast<float>(maxHp);
}

}  // namespace

void HpBarView::ShowView() {
    gameObject()->SetActive(true);
    // A BattleView has to exist by now, as its lists are taken without a check.
    battleView = BattleView::Inst();
    allys = &battleView->allyList;
    enemys = &battleView->enemyList;
    allyMaxHp = 0;
    for (BaseUnit* unit : *allys) allyMaxHp += unit->maxHp;
    enemyMaxHp = 0;
    for (BaseUnit* unit : *enemys) enemyMaxHp += unit->maxHp;
    StartCoroutine(RefreshRoutine());
}

engine::Routine HpBarView::RefreshRoutine() {
    // Refreshes before the first wait, so the bars are right as soon as the view shows.
    for (;;) {
        Refresh();
        co_await waitForSeconds;
    }
}

void HpBarView::Refresh() {
    float a = 0;
    for (BaseUnit* unit : *allys) a += static_cast<float>(unit->hp);
    float e = 0;
    for (BaseUnit* unit : *enemys) e += static_cast<float>(unit->hp);
    float allyShare = Share(a, allyMaxHp);
    float enemyShare = Share(e, enemyMaxHp);
    if (allyHpBar) allyHpBar->SetLocalScale({allyShare, 1, 1});
    if (enemyHpBar) enemyHpBar->SetLocalScale({enemyShare, 1, 1});
    if (allyText) allyText->text = FormatPercent(allyShare * 100);
    if (enemyText) enemyText->text = FormatPercent(enemyShare * 100);
}

std::string HpBarView::FormatPercent(float percent) {
    // Converting NaN or infinity to an integer is undefined, so both are caught first.
    if (!std::isfinite(percent)) return "00";
    // 99.5 becomes "100", and 0.4 becomes "00" even though some hit points remain.
    double rounded = std::round(static_cast<double>(percent));  // halves away from zero
    auto whole = static_cast<long long>(rounded);
    // The sign is written apart because the width of two would otherwise include it: -5 has to
    // give "-05", not "-5".
    if (whole < 0) return fmt::format("-{:02d}", -whole);
    return fmt::format("{:02d}", whole);
}

void HpBarView::RemapReferences(const engine::CloneMap& map) {
    map.Fix(allyHpBar);
    map.Fix(allyText);
    map.Fix(enemyHpBar);
    map.Fix(enemyText);
}
