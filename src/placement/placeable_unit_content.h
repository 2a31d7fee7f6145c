#pragma once
#include "data/base_unit_data.h"
#include "engine/component.h"

class PlacePannel;
namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// One entry of the roster page: a unit's icon, lock, cost, placed copies and selection mark.
class PlaceableUnitContent : public engine::Component {
public:
    FL_COMPONENT(PlaceableUnitContent)

    engine::GameObject* selectedObj = nullptr;
    engine::GameObject* blindObj = nullptr;
    engine::Text* availableLevelText = nullptr;
    engine::Text* costText = nullptr;
    engine::Image* iconImage = nullptr;
    engine::Text* countText = nullptr;
    // A copy of the roster row shown: a reload of the tables must not leave it dangling.
    BaseUnitData baseUnitData;

    // The panel whose choice and counters the entry shows; the battle controller's panel when
    // the scene leaves it unset.
    PlacePannel* placePannel = nullptr;
    // Placeholder art: the unit's number written over its icon until the icons are drawn.
    engine::Text* iconLabelText = nullptr;

    void InitContent(const BaseUnitData& data);
    void RefreshCountText();
    void RefreshContentData();
    void ButtonClick();
    void ButtonOpenInfoView();

    void RemapReferences(const engine::CloneMap& map) override;

private:
    PlacePannel* Pannel();
};
