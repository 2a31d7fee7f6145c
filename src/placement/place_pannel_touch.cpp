// The placement panel's touch editing: snapping to half-unit cells and the three modes.
#include <cmath>
#include <string>
#include <vector>

#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "battle/unit_templates.h"
#include "data/game_data_base.h"
#include "data/localize_texts.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics2d.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "placement/place_pannel.h"
#include "services/root_system.h"
#include "services/sound_system.h"
#include "ui/simple_popup_view.h"

namespace {

// Without a query to answer, edits go to the player's side.
bool PlacingAlly() { return PlacePannel::placingAllyQuery ? PlacePannel::placingAllyQuery() : true; }

void Message(const std::string& text) {
    if (SimplePopupView* popup = SimplePopupView::Inst()) popup->Open(text);
}

const BaseUnitData* RowOf(int32_t idx) {
    GameDataBase* db = GameDataBase::Inst();
    return db ? db->FindUnitDataOfIdx(idx) : nullptr;
}

void PlaySound(const engine::AudioClip SoundSystem::*clip, float volume) {
    if (SoundSystem* s = SoundSystem::Inst()) s->PlayOneShot(s->*clip, volume);
}

// The Korean text doubles as the lookup key given to Localized, so rewording it changes the key.
const char* const kCapMessage = "해당 유닛은 더 이상 배치할 수 없습니다.";
const char* const kBudgetMessage = "최대 식량을 초과했습니다.";

// The footprint's two looks: the zone's green where a unit can go, red with a cross where not.
const engine::Color kFootprintAccepted{0.35f, 0.95f, 0.45f, 0.5f};
const engine::Color kFootprintRefused{1, 0.28f, 0.22f, 0.55f};

}  // namespace

engine::Vector2 PlacePannel::PlaceBoxOf(const BaseUnitData* row) {
    // The units' own box shapes come from the same table, so a placed unit fills its cell.
    return UnitBoxSize(row ? row->scaleType : UnitScaleType::Small);
}

engine::Vector2 PlacePannel::CellAt(float x, float y, float left) const {
    // Rounds up to the cell's far edge, then steps back half a cell to its centre: with left 15, x
    // 16.1 gives 2.2, up to 3, so 16.5 - 0.25 = 16.25. A point exactly on the left or bottom edge
    // would fall into the cell outside, which the strict bounds in EditByTouch rule out.
    return {left + std::ceil((x - left) / 0.5f) * 0.5f - 0.25f,
            placeYOffset + std::ceil((y - placeYOffset) / 0.5f) * 0.5f - 0.25f};
}

void PlacePannel::Update() {
    if (!battleView) battleView = BattleView::Inst();
    if (!mainCamera) mainCamera = RootSystem::Inst() ? RootSystem::Inst()->mainCamera : engine::Camera::main();
    // The edit runs first, so the footprint's verdict is formed after this frame's change.
    ShowFootprint(EditByTouch());
}

void PlacePannel::OnDisable() {
    if (footprint) footprint->gameObject()->SetActive(false);
}

// Two flags carry the gesture between frames: allowPlace says the press began inside the area, and
// allowTouch turns false after a refusal until release or contact with the interface. The cell is
// returned even when nothing is pressed, so a hovering mouse can show the footprint.
std::optional<engine::Vector2> PlacePannel::EditByTouch() {
    // 1. Touches on the user interface never edit the field, and they re-arm it.
    if (engine::EventSystem::IsPointerOverGameObject() || engine::EventSystem::FocusedInputField()) {
        allowTouch = true;
        return std::nullopt;
    }
    // 2. Only while placing, and only with a unit chosen unless removing.
    if (!battleView || battleView->curBattleStateType != BattleStateType::Wait) return std::nullopt;
    if (curPlaceModeType != UnitPlaceModeType::Remove && curSelectUnitNum == 0) return std::nullopt;
    if (!mainCamera) return std::nullopt;

    // 3. The active area.
    bool ally = PlacingAlly();
    float left = ally ? placeXOffset : enemyXOffset;
    float right = ally ? placeXLimit : enemyXLimit;
    engine::Vector3 world = mainCamera->ScreenToWorldPoint(engine::Input::mousePosition());
    float x = world.x;
    float y = world.y;
    bool inside = left < x && x < right && placeYOffset < y && y < placeYLimit;

    // 4. A press arms the gesture only inside the area.
    if (engine::Input::GetMouseButtonDown(0) && allowTouch) allowPlace = inside;

    // 5. Every frame of the hold edits the cell under the finger. A quick tap whose press and
    // release arrive in one frame is held for that frame too.
    bool down = engine::Input::GetMouseButton(0) ||
                (engine::Input::GetMouseButtonDown(0) && engine::Input::GetMouseButtonUp(0));
    if (down && allowPlace && allowTouch && inside) {
        // Worked out again each frame, so a drag edits cell after cell.
        pressPos = CellAt(x, y, left);
        switch (curPlaceModeType) {
            case UnitPlaceModeType::Change: ChangeObj(); break;
            case UnitPlaceModeType::Remove: RemoveObj(); break;
            case UnitPlaceModeType::Place: PlaceObj(); break;
        }
    }

    // 6. Releasing re-arms the next gesture.
    if (engine::Input::GetMouseButtonUp(0)) {
        // Cleared after the edit above, so a tap released in the same frame still counts.
        allowTouch = true;
        allowPlace = false;
    }
    if (!inside) return std::nullopt;
    return CellAt(x, y, left);
}

void PlacePannel::ShowFootprint(std::optional<engine::Vector2> cell) {
    if (!footprint) return;
    const BaseUnitData* chosen = RowOf(curSelectUnitNum);
    // Under a finger while it touches; under a mouse wherever it hovers.
    bool pointed = engine::Input::GetMouseButton(0) || engine::Input::state().pointerHovering;
    bool show = cell && chosen && pointed && curPlaceModeType != UnitPlaceModeType::Remove;
    engine::GameObject* obj = footprint->gameObject();
    if (obj->activeSelf() != show) obj->SetActive(show);
    if (!show) return;
    // Only the verdict is wanted here, so no list of replaced units is asked for. Occupied and
    // AlreadyThere show as refused too, though acting on them is silent.
    Verdict verdict = curPlaceModeType == UnitPlaceModeType::Change ? JudgeChange(*chosen, *cell, nullptr)
                                                                     : JudgePlace(*chosen, *cell);
    bool accepted = verdict == Verdict::Accepted;
    obj->SetPosition({cell->x, cell->y, 0});
    footprint->size = PlaceBoxOf(chosen);
    footprint->color = accepted ? kFootprintAccepted : kFootprintRefused;
    footprint->label = accepted ? "" : "×";
}

PlacePannel::Verdict PlacePannel::JudgePlace(const BaseUnitData& chosen, engine::Vector2 cell) {
    // Tested before the limits so that a drag over units already placed stays silent instead of
    // raising a cap or budget message.
    if (engine::Physics2D::OverlapBox(cell, PlaceBoxOf(&chosen))) return Verdict::Occupied;
    if (!PlacingAlly()) return Verdict::Accepted;
    if (GetPlacedUnitCount(chosen.idx) >= GetPlaceableUnitMaxCount(chosen.grade)) return Verdict::OverCap;
    if (int64_t{curUsedProvisionsCount} + chosen.cost > GetMaxProvisionsCount()) return Verdict::OverBudget;
    return Verdict::Accepted;
}

PlacePannel::Verdict PlacePannel::JudgeChange(const BaseUnitData& chosen, engine::Vector2 cell,
                                              std::vector<BaseUnit*>* replaced) {
    std::vector<BaseUnit*> units;
    for (engine::BoxCollider2D* s : engine::Physics2D::OverlapBoxAll(cell, PlaceBoxOf(&chosen)))
        if (auto* u = s->gameObject()->GetComponent<BaseUnit>()) units.push_back(u);
    if (replaced) *replaced = units;
    if (!PlacingAlly()) return Verdict::Accepted;
    int64_t freed = 0;
    int32_t same = 0;
    for (BaseUnit* u : units) {
        engine::Vector3 p = u->gameObject()->position();
        // Stops a held finger from removing and remaking the same unit every frame. Exact
        // comparison works because, with the default offsets, cell centres are multiples of 0.25,
        // which floats hold exactly.
        if (u->idx == chosen.idx && p.x == cell.x && p.y == cell.y) return Verdict::AlreadyThere;
        if (const BaseUnitData* row = RowOf(u->idx)) freed += row->cost;
        if (u->idx == chosen.idx) same++;
    }
    // Units about to be removed do not count against the newcomer: at a cap of 14 with 14 placed,
    // replacing one of the same idx passes (14 < 15), while replacing another kind is refused.
    if (GetPlacedUnitCount(chosen.idx) >= int64_t{GetPlaceableUnitMaxCount(chosen.grade)} + same) return Verdict::OverCap;
    // Refunds count first: 610 used, 30 freed and a cost of 40 make exactly 620, which a limit of
    // 620 accepts.
    if (int64_t{curUsedProvisionsCount} - freed + chosen.cost > GetMaxProvisionsCount()) return Verdict::OverBudget;
    return Verdict::Accepted;
}

void PlacePannel::Refuse(const char* messageKey) {
    Message(Localized(messageKey));
    // Without this a held finger could reopen the message every frame.
    allowTouch = false;
}

void PlacePannel::PlaceObj() {
    const BaseUnitData* chosen = RowOf(curSelectUnitNum);
    if (!chosen) return;
    switch (JudgePlace(*chosen, pressPos)) {
        case Verdict::Occupied: return;  // taken: silent
        case Verdict::OverCap: Refuse(kCapMessage); return;
        case Verdict::OverBudget: Refuse(kBudgetMessage); return;
        default: break;
    }
    CreateUnit(curSelectUnitNum, pressPos, PlacingAlly());
    RefreshCountText();
    PlaySound(&SoundSystem::placeSound, 0.35f);
}

void PlacePannel::RemoveObj() {
    // The probe is narrower than the 0.5 cell, 0.05 short on each side, so it does not reach into
    // the next cell.
    engine::BoxCollider2D* shape = engine::Physics2D::OverlapBox(pressPos, {0.4f, 0.4f});
    if (!shape) return;
    auto* unit = shape->gameObject()->GetComponent<BaseUnit>();
    if (!unit) return;
    RemoveUnit(unit);
    RefreshCountText();
    PlaySound(&SoundSystem::removeSound, 0.8f);
}

void PlacePannel::ChangeObj() {
    const BaseUnitData* chosen = RowOf(curSelectUnitNum);
    if (!chosen) return;
    std::vector<BaseUnit*> units;
    switch (JudgeChange(*chosen, pressPos, &units)) {
        case Verdict::AlreadyThere: return;  // nothing at all, not even a sound
        case Verdict::OverCap: Refuse(kCapMessage); return;
        case Verdict::OverBudget: Refuse(kBudgetMessage); return;
        default: break;
    }
    // The loop runs over JudgeChange's own list, not the battle list that RemoveUnit shrinks. It
    // may be empty, and the exchange then simply places the unit. Removing first returns the
    // provisions and counts the verdict relied on.
    for (BaseUnit* u : units) RemoveUnit(u);
    CreateUnit(curSelectUnitNum, pressPos, PlacingAlly());
    RefreshCountText();
    PlaySound(&SoundSystem::placeSound, 0.35f);
}
