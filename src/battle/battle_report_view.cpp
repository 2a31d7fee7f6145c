/*
 * Writes a finished battle's counted figures into the text cells of a view laid out in advance.
 * Opening the view with a report shows it and then refreshes it; the refresh splits the report's
 * kinds by side, fills one row per kind, hides the rows left over and writes the totals and the
 * top damage line. Text pointers are checked before use, so a layout may leave cells out.
 */
#include "battle/battle_report_view.h"

#include <fmt/format.h>

#include "battle/battle_report.h"
#include "data/game_data_base.h"
#include "data/localize_texts.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"

namespace {

// Falls back to the bare idx, such as #12, when there is no database or the kind has no row in it.
std::string KindName(int32_t idx) {
    GameDataBase* db = GameDataBase::Inst();
    const BaseUnitData* row = db ? db->FindUnitDataOfIdx(idx) : nullptr;
    return row ? Localized(row->name) : fmt::format("#{}", idx);
}

void Fill(BattleReportView::Row& row, const std::string& name, const BattleReport::Figures& f) {
    if (row.obj) row.obj->SetActive(true);
    const std::string values[BattleReportView::kCells] = {
        name, fmt::format("{}", f.fielded), fmt::format("{}", f.damageDealt), fmt::format("{}", f.damageTaken),
        fmt::format("{}", f.healingDone), fmt::format("{}", f.kills)};
    for (int c = 0; c < BattleReportView::kCells; ++c)
        if (row.cells[c]) row.cells[c]->text = values[c];
}

void Add(BattleReport::Figures& sum, const BattleReport::Figures& f) {
    sum.fielded += f.fielded;
    sum.damageDealt += f.damageDealt;
    sum.damageTaken += f.damageTaken;
    sum.healingDone += f.healingDone;
    sum.kills += f.kills;
}

}  // namespace

void BattleReportView::Open(const BattleReport& report) {
    Open();
    RefreshView(report);
}

void BattleReportView::RefreshView(const BattleReport& report) {
    // Counts 60 frames to a second and drops the remainder: 7530 frames give 125 seconds, shown as
    // 2:05.
    int64_t seconds = report.frames() / 60;
    if (lengthText)
        lengthText->text = fmt::format("{} {}:{:02}", Localized("전투 시간"), seconds / 60, seconds % 60);
    for (int s = 0; s < 2; ++s) {
        bool ally = s == 0;
        Side& side = sides[static_cast<size_t>(s)];
        std::vector<const BattleReport::Figures*> kinds;
        for (const BattleReport::Figures& f : report.kinds())
            if (f.ally == ally) kinds.push_back(&f);
        size_t shown = 0;
        for (; shown < kinds.size() && shown < kRows; ++shown) {
            // The last row becomes a sum only when the kinds do not fit: 8 kinds fill 8 rows,
            // while 11 kinds leave 7 single rows and an eighth summing the last 4.
            bool summed = shown == kRows - 1 && kinds.size() > kRows;
            if (!summed) {
                Fill(side.kinds[shown], KindName(kinds[shown]->idx), *kinds[shown]);
                continue;
            }
            BattleReport::Figures rest;
            for (size_t k = shown; k < kinds.size(); ++k) Add(rest, *kinds[k]);
            Fill(side.kinds[shown], fmt::format("{} {}", Localized("그 외"), kinds.size() - shown), rest);
        }
        // The view can be refreshed with another report, so rows filled for a longer one must be
        // hidden.
        for (; shown < kRows; ++shown)
            if (side.kinds[shown].obj) side.kinds[shown].obj->SetActive(false);
        Fill(side.totals, Localized("합계"), report.Totals(ally));
        int32_t top = report.TopDamageIdx(ally);
        if (side.topText)
            side.topText->text = fmt::format("{} : {}", Localized("최다 피해"), top ? KindName(top) : std::string("-"));
    }
}

void BattleReportView::RemapReferences(const engine::CloneMap& map) {
    BaseViewEscape::RemapReferences(map);
    map.Fix(lengthText);
    for (Side& side : sides) {
        for (Row& row : side.kinds) {
            map.Fix(row.obj);
            for (auto*& c : row.cells) map.Fix(c);
        }
        map.Fix(side.totals.obj);
        for (auto*& c : side.totals.cells) map.Fix(c);
        map.Fix(side.topText);
    }
}
