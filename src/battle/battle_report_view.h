#pragma once
#include <array>

#include "ui/base_view_escape.h"

class BattleReport;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The post-battle report, opened from the result view: for each side, per unit kind, the units
// fielded, damage dealt and taken, healing done and kills, the side's totals and the kind that
// dealt the most; and the battle's length.
class BattleReportView : public BaseViewEscape {
public:
    FL_COMPONENT(BattleReportView)

    static constexpr int kCells = 6;  // kind, fielded, dealt, taken, healed, kills
    static constexpr int kRows = 8;   // kinds shown per side; more are summed up in the last row
    struct Row {
        engine::GameObject* obj = nullptr;
        std::array<engine::Text*, kCells> cells{};
    };
    struct Side {
        std::array<Row, kRows> kinds;
        Row totals;
        engine::Text* topText = nullptr;
    };

    engine::Text* lengthText = nullptr;
    std::array<Side, 2> sides;  // allies, enemies

    using BaseViewEscape::Open;
    void Open(const BattleReport& report);
    void RefreshView(const BattleReport& report);

    void RemapReferences(const engine::CloneMap& map) override;
};
