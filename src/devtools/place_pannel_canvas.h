#pragma once
// A developer panel for crowding the battlefield: a press or a drag on the panel makes copies of
// the chosen unit template at half-unit cells, skipping taken spots, and counts them. It checks no
// budget or cap and touches none of the game's unit lists, counters or decks.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/pointer_handler.h"

class BaseUnit;
namespace engine {
class Camera;
class GameObject;
class Text;
}  // namespace engine

class PlacePannelCanvas : public engine::Component, public engine::IPointerHandler {
public:
    FL_COMPONENT(PlacePannelCanvas)

    engine::Text* countText = nullptr;
    // Hidden when the panel starts.
    engine::GameObject* placeObj = nullptr;
    // Templates carrying their roster row in unitData (its scale type picks the overlap box).
    std::vector<BaseUnit*> unitObjList;
    int32_t curPlaceUnitObjNumber = 0;
    int32_t testUnitCount = 60;

private:
    engine::Vector2 pressPos{0, 0};

public:
    float placeXOffset = 0;  // kept for the scene; nothing reads it
    float placeLimitY = 12;
    float placeYOffset = 8.5f;
    // The camera the panel's canvas is seen through: a hit's world position is the pointer's
    // screen point through it. Without one the canvas is an overlay whose world is the screen.
    engine::Camera* eventCamera = nullptr;

    void SetUnit(int32_t num);
    void CreateObj();
    engine::Vector2 lastPressPos() const { return pressPos; }

    void Start() override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData&) override {}
    void RemapReferences(const engine::CloneMap& map) override;

private:
    // Presses and drags count only when the panel itself, not a child on it, is under the pointer.
    void OnPointer(const engine::PointerEventData& e);
};
