/*
 * Turns presses and drags on a developer panel into unit copies on the battlefield. Both events go
 * through OnPointer, which checks what lies under the pointer and stores its position in pressPos;
 * CreateObj then works from that stored position alone. It rejects points outside the band, finds
 * the cell, checks the chosen template and the space, and only then counts and places a copy.
 */
#include "devtools/place_pannel_canvas.h"

#include <cmath>
#include <string>

#include "battle/base_unit.h"
#include "battle/unit_templates.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

void PlacePannelCanvas::Start() {
    // Hidden first, because OnPointer accepts a hit on the panel itself only and a visible child
    // on top could take it.
    if (placeObj) placeObj->SetActive(false);
    auto* image = gameObject()->GetComponent<engine::Image>();
    auto* rt = gameObject()->GetComponent<engine::RectTransform>();
    if (!image || !rt) {
        engine::Log::Info("PlacePannelCanvas: {} has no panel image", gameObject()->Path());
        return;
    }
    // The rectangle in the panel's own space (origin at its pivot); an image has no minimum height.
    engine::Rect screen = rt->ScreenRect();
    // The corner is minus pivot times size: a pivot of 0.5 and a width of 224 give x -112.
    engine::Log::Info("PlacePannelCanvas rect: (x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})",
                      0.0f - rt->pivot.x * screen.width, 0.0f - rt->pivot.y * screen.height, screen.width,
                      screen.height);
    engine::Log::Info("PlacePannelCanvas minHeight: {}", 0);
}

// Stores the number unchecked; CreateObj tests it against the list at each use.
void PlacePannelCanvas::SetUnit(int32_t num) { curPlaceUnitObjNumber = num; }

void PlacePannelCanvas::OnPointerDown(const engine::PointerEventData& e) { OnPointer(e); }

void PlacePannelCanvas::OnDrag(const engine::PointerEventData& e) { OnPointer(e); }

void PlacePannelCanvas::OnPointer(const engine::PointerEventData& e) {
    // Tested for each event, so a drag that has moved off the panel places nothing.
    engine::Graphic* hit = engine::EventSystem::Raycast(e.position);
    if (!hit || hit->gameObject() != gameObject()) return;
    if (eventCamera) {
        engine::Vector3 world = eventCamera->ScreenToWorldPoint({e.position.x, e.position.y, 0});
        pressPos = {world.x, world.y};
    } else {
        pressPos = e.position;
    }
    CreateObj();
}

void PlacePannelCanvas::CreateObj() {
    engine::Log::Info("PlacePannelCanvas pressPos: ({:.2f}, {:.2f})", pressPos.x, pressPos.y);
    if (pressPos.y > placeLimitY || pressPos.y < placeYOffset) return;
    // Each world unit on the panel stands for one half-unit cell, and the result is the cell's
    // centre. A press at (3.2, 10.2) gives x 4 * 0.5 - 0.25 = 1.75 and, from 1.7 above the offset,
    // y 2 * 0.5 - 0.25 = 0.75.
    float targetX = std::ceil(pressPos.x) * 0.5f - 0.25f;
    float targetY = std::ceil(pressPos.y - placeYOffset) * 0.5f - 0.25f;

    // The negative test comes first, since the cast to size_t would turn -1 into a huge index.
    if (curPlaceUnitObjNumber < 0 || static_cast<size_t>(curPlaceUnitObjNumber) >= unitObjList.size() ||
        !unitObjList[static_cast<size_t>(curPlaceUnitObjNumber)]) {
        engine::Log::Info("PlacePannelCanvas: no unit template number {} (the list holds {})", curPlaceUnitObjNumber,
                          unitObjList.size());
        return;
    }
    BaseUnit* unitTemplate = unitObjList[static_cast<size_t>(curPlaceUnitObjNumber)];
    // The placement table's boxes; a scale type outside it is not tested for overlap here.
    UnitScaleType scale = unitTemplate->unitData.scaleType;
    // Also keeps a drag that lingers in one cell from stacking copies there, as the earlier copy
    // occupies the spot.
    if (IsDefined(scale) && engine::Physics2D::OverlapBox({targetX, targetY}, UnitBoxSize(scale))) return;

    // Counted only after every check has passed, so rejected presses leave the number alone.
    testUnitCount += 1;
    if (countText) countText->text = std::to_string(testUnitCount);
    engine::Instantiate(unitTemplate->gameObject(), engine::Vector3{targetX, targetY, 0});
}

void PlacePannelCanvas::RemapReferences(const engine::CloneMap& map) {
    map.Fix(countText);
    map.Fix(placeObj);
    for (BaseUnit*& unit : unitObjList) map.Fix(unit);
    map.Fix(eventCamera);
}
