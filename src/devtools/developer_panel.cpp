/*
 * Prepares the developer overlay's unit templates and answers its toggle and unit-step buttons.
 * LateStart takes the unit templates from GameDataBase, makes a separate template copy of each for
 * the drag canvas, and puts live copies of the first few in the sample row. The chosen unit is
 * kept as an index in the canvas, so stepping changes it there and then rewrites the caption from
 * it.
 */
#include "devtools/developer_panel.h"

#include <algorithm>
#include <fmt/format.h>
#include <memory>

#include "battle/base_unit.h"
#include "data/enums.h"
#include "data/game_data_base.h"
#include "devtools/place_pannel_canvas.h"
#include "engine/game_object.h"
#include "engine/physics2d.h"
#include "engine/ui/graphic.h"

namespace {

// Copies objects and components depth first and records each old and new pair in the map.
// References are left alone here, because a component may point at a child that has not been
// copied yet.
engine::GameObject* CopyTree(const engine::GameObject* src, engine::GameObject* parent, engine::CloneMap& map,
                             std::vector<engine::Component*>& comps) {
    engine::GameObject* copy =
        parent ? engine::GameObject::Create(src->name, parent) : engine::GameObject::CreateTemplate(src->name);
    copy->SetLocalPosition(src->localPosition());
    copy->SetLocalScale(src->localScale());
    if (!src->activeSelf()) copy->SetActive(false);
    map.Add(src, copy);
    for (const auto& c : src->components()) {
        std::unique_ptr<engine::Component> cc = c->Clone();
        map.Add(c.get(), cc.get());
        // The raw pointer stays usable after the move below, which hands ownership to the copied
        // object.
        comps.push_back(cc.get());
        copy->AddComponentPtr(std::move(cc));
    }
    for (int i = 0; i < src->childCount(); ++i) CopyTree(src->GetChild(i), copy, map, comps);
    return copy;
}

// A template copy of a unit template whose unit carries its roster row; the game's own templates
// leave unitData to InitUnit.
BaseUnit* CanvasTemplateOf(const BaseUnit* unit, const BaseUnitData* row) {
    engine::CloneMap map;
    std::vector<engine::Component*> comps;
    engine::GameObject* root = CopyTree(unit->gameObject(), nullptr, map, comps);
    // Runs only once the whole tree is in the map, so that references to any part of it can be
    // redirected to the copy.
    for (engine::Component* c : comps) c->RemapReferences(map);
    root->name = "CanvasUnit_" + std::to_string(unit->idx);
    auto* copy = root->GetComponent<BaseUnit>();
    // The canvas reads scaleType from unitData to choose the overlap box, so the row must be on
    // the template before a unit is placed.
    if (copy && row) copy->unitData = row->DeepCopy();
    return copy;
}

}  // namespace

void DeveloperPanel::LateStart() {
    if (prepared_) return;
    // Set before the database is looked up, so the preparation is tried once and a second call
    // does nothing.
    prepared_ = true;
    GameDataBase* db = GameDataBase::Inst();
    if (!db) return;
    if (canvas) {
        canvas->unitObjList.clear();
        for (BaseUnit* unit : db->unitObjs)
            if (unit) canvas->unitObjList.push_back(CanvasTemplateOf(unit, db->FindUnitDataOfIdx(unit->idx)));
    }
    if (charListRoot) {
        int32_t made = 0;
        for (BaseUnit* unit : db->unitObjs) {
            if (!unit || made >= sampleUnitCount) break;
            engine::GameObject* copy = engine::Instantiate(unit->gameObject(), charListRoot);
            // With a spacing of 2.75 the copies stand at x 0, 2.75, 5.5 and 8.25 from the row's
            // origin.
            copy->SetLocalPosition({sampleUnitSpacing * static_cast<float>(made), 0, 0});
            // Shown only; they must not take up space in the placement queries.
            for (auto* shape : copy->GetComponentsInChildren<engine::BoxCollider2D>(true)) shape->SetEnabled(false);
            ++made;
        }
    }
    // Has to follow the filling of the list, or the caption would still say that there is no unit.
    RefreshCanvasUnitText();
}

void DeveloperPanel::ButtonToggle() {
    // One flag drives all the objects, so they end up in the same state whatever each one was
    // before.
    shown = !shown;
    for (engine::GameObject* obj : toggledObjs)
        if (obj) obj->SetActive(shown);
}

void DeveloperPanel::ButtonStepCanvasUnit(int32_t step) {
    // An empty list would make `last` -1 and give clamp an upper bound below its lower one.
    if (!canvas || canvas->unitObjList.empty()) return;
    int32_t last = static_cast<int32_t>(canvas->unitObjList.size()) - 1;
    // Stops at the ends without wrapping: with 5 templates, a step of 1 from number 4 stays at 4.
    canvas->SetUnit(std::clamp(canvas->curPlaceUnitObjNumber + step, 0, last));
    RefreshCanvasUnitText();
}

void DeveloperPanel::RefreshCanvasUnitText() {
    if (!canvasUnitText || !canvas) return;
    int32_t n = canvas->curPlaceUnitObjNumber;
    if (n < 0 || static_cast<size_t>(n) >= canvas->unitObjList.size() || !canvas->unitObjList[static_cast<size_t>(n)]) {
        canvasUnitText->text = "no unit";
        return;
    }
    const BaseUnit* unit = canvas->unitObjList[static_cast<size_t>(n)];
    canvasUnitText->text = fmt::format("Unit {} {}", unit->idx, ToString(unit->unitData.scaleType));
}

void DeveloperPanel::RemapReferences(const engine::CloneMap& map) {
    // Taken by reference so that Fix changes the pointer stored in the list, not a copy of it.
    for (engine::GameObject*& obj : toggledObjs) map.Fix(obj);
    map.Fix(canvas);
    map.Fix(canvasUnitText);
    map.Fix(charListRoot);
}
