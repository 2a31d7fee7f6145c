#pragma once
#include <array>
#include <string>

#include "data/base_unit_data.h"
#include "ui/base_view_escape_static.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// One roster unit in detail: icon, grade and name, cost and kinds, main stats, reach, and a line
// per special ability, all the roster row's own numbers; and one line of what the battle makes of
// them for the player's army (stat-tree bonuses included): damage, hit points, attack interval
// and reach.
class UnitInfoPopupView : public BaseViewEscapeStatic<UnitInfoPopupView> {
public:
    FL_COMPONENT(UnitInfoPopupView)

    static constexpr int kStatCount = 15;

    engine::Image* iconImage = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* infoText1 = nullptr;
    engine::Text* infoText2 = nullptr;
    engine::Text* infoText3 = nullptr;
    engine::Text* battleText = nullptr;
    std::array<engine::GameObject*, kStatCount> statObjs{};
    std::array<engine::Text*, kStatCount> statTexts{};
    // Placeholder art: the unit's number written over its icon until the icons are drawn.
    engine::Text* iconLabelText = nullptr;

    using BaseViewEscapeStatic<UnitInfoPopupView>::Open;
    void Open(const BaseUnitData& unitData);
    void RefreshView(const BaseUnitData& unitData);
    // Bound to the help buttons: the explanation of line num in the message popup.
    void ButtonShowStatInfo(int32_t num);

    // The battle's figures of the row for the player's army, as that line shows them.
    static std::string BattleFiguresText(const BaseUnitData& unitData);

    // The explanation shown for num; empty for a num without one.
    static std::string StatInfoText(int32_t num);
    // The field, label and help number of special ability line k (0 to 14).
    struct StatLine {
        int32_t BaseUnitData::*field;
        const char* label;
        int32_t infoNum;
    };
    static const std::array<StatLine, kStatCount>& StatLines();

    void RemapReferences(const engine::CloneMap& map) override;
};
