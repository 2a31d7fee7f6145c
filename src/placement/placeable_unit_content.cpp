/*
 * Shows one unit of the roster page and passes clicks on it to the placement panel. InitContent
 * stores a copy of the row and sets the icon and lock state. It then calls the two refresh
 * methods, which combine that copy with the panel's counters and current choice. The panel is
 * looked up on each call, and without one the refreshes and clicks do nothing. A click changes the
 * panel's choice first and redraws this entry's mark afterwards.
 */
#include "placement/placeable_unit_content.h"

#include <fmt/format.h>

#include <string>

#include "battle/battle_view.h"
#include "data/game_data_base.h"
#include "data/localize_texts.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"
#include "placement/place_pannel.h"
#include "placement/unit_roster_list.h"
#include "services/sprite_system.h"
#include "ui/unit_info_popup_view.h"

namespace {

void Show(engine::Component* element, bool on) {
    if (element) element->gameObject()->SetActive(on);
}

// The panel's own ButtonChangeUnitNum also keeps the chosen roster row; while the panel has
// none, the roster's operation keeps the choice.
template <class P>
void ChangeUnitNum(P& pannel, int32_t num) {
    // The test needs P to be a template parameter: with a concrete type, a missing member would
    // stop compilation instead of choosing the other branch.
    if constexpr (requires { pannel.ButtonChangeUnitNum(nullptr, num); })
        pannel.ButtonChangeUnitNum(nullptr, num);
    else
        PlacePannelButtonChangeUnitNum(pannel, nullptr, num);
}

}  // namespace

PlacePannel* PlaceableUnitContent::Pannel() {
    if (placePannel) return placePannel;
    BattleView* battle = BattleView::Inst();
    return battle ? battle->placePannel : nullptr;
}

void PlaceableUnitContent::InitContent(const BaseUnitData& data) {
    // The copy comes first because both refresh calls at the end read idx and grade from
    // baseUnitData, not from the argument.
    baseUnitData = data;
    std::string idxText = std::to_string(data.idx);
    if (iconImage) {
        SpriteSystem* sprites = SpriteSystem::Inst();
        iconImage->sprite = sprites ? sprites->GetUnitIcons(idxText) : std::string();
    }
    if (iconLabelText) iconLabelText->text = idxText;

    // Entries are refilled when the grade page changes, so each branch sets the blind, both texts'
    // visibility and the icon colour. A widget set in one branch only would keep the look of the
    // previous unit.
    if (!IsUnitUnlocked(data)) {
        if (blindObj) blindObj->SetActive(true);
        Show(availableLevelText, true);
        if (availableLevelText)
            availableLevelText->text = fmt::format("{1} {0}", data.availableHighestStage, Localized("스테이지"));
        if (iconImage) iconImage->color = engine::Color::Black();
        Show(costText, false);
    } else {
        if (blindObj) blindObj->SetActive(false);
        Show(availableLevelText, false);
        if (iconImage) iconImage->color = engine::Color::White();
        Show(costText, true);
        if (costText) costText->text = fmt::format("{1} -{0}", data.cost, Localized("식량"));
    }
    RefreshCountText();
    RefreshContentData();
}

void PlaceableUnitContent::RefreshCountText() {
    PlacePannel* pannel = Pannel();
    if (!countText || !pannel) return;
    countText->text = fmt::format("({0}/{1})", pannel->GetPlacedUnitCount(baseUnitData.idx),
                                  pannel->GetPlaceableUnitMaxCount(baseUnitData.grade));
}

void PlaceableUnitContent::RefreshContentData() {
    PlacePannel* pannel = Pannel();
    if (!selectedObj || !pannel) return;
    selectedObj->SetActive(baseUnitData.idx == pannel->curSelectUnitNum);
}

void PlaceableUnitContent::ButtonClick() {
    PlacePannel* pannel = Pannel();
    if (!pannel) return;
    // A locked unit can be chosen only while the stage creator is shown.
    if (!IsStageCreatorShown() && !IsUnitUnlocked(baseUnitData)) return;
    ChangeUnitNum(*pannel, baseUnitData.idx);
    // Redraws only the clicked entry. Clicking the chosen unit again has reset the panel's number
    // to 0, so the mark goes off here.
    RefreshContentData();
}

void PlaceableUnitContent::ButtonOpenInfoView() {
    if (UnitInfoPopupView* popup = UnitInfoPopupView::Inst()) popup->Open(baseUnitData);
}

void PlaceableUnitContent::RemapReferences(const engine::CloneMap& map) {
    map.Fix(selectedObj);
    map.Fix(blindObj);
    map.Fix(availableLevelText);
    map.Fix(costText);
    map.Fix(iconImage);
    map.Fix(countText);
    map.Fix(placePannel);
    map.Fix(iconLabelText);
}
