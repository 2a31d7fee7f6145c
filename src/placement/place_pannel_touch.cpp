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

const char* const kCapMessage = "해당 유닛은 더 이상 배치할 수 없습니다.";
const char* const kBudgetMessage = "최대 식량을 초과했습니다.";

}  // namespace

engine::Vector2 PlacePannel::PlaceBoxOf(const BaseUnitData* row) {
    // The units' own box shapes come from the same table, so a placed unit fills its cell.
    return UnitBoxSize(row ? row->scaleType : UnitScaleType::Small);
}

void PlacePannel::Update() {
    if (!battleView) battleView = BattleView::Inst();
    if (!mainCamera) mainCamera = RootSystem::Inst() ? RootSystem::Inst()->mainCamera : engine::Camera::main();

    // 1. Touches on the user interface never edit the field, and they re-arm it.
    if (engine::EventSystem::IsPointerOverGameObject() || engine::EventSystem::FocusedInputField()) {
        allowTouch = true;
        return;
    }
    // 2. Only while placing, and only with a unit chosen unless removing.
    if (!battleView || battleView->curBattleStateType != BattleStateType::Wait) return;
    if (curPlaceModeType != UnitPlaceModeType::Remove && curSelectUnitNum == 0) return;
    if (!mainCamera) return;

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
        float cx = left + std::ceil((x - left) / 0.5f) * 0.5f - 0.25f;
        float cy = placeYOffset + std::ceil((y - placeYOffset) / 0.5f) * 0.5f - 0.25f;
        pressPos = {cx, cy};
        switch (curPlaceModeType) {
            case UnitPlaceModeType::Change: ChangeObj(); break;
            case UnitPlaceModeType::Remove: RemoveObj(); break;
            case UnitPlaceModeType::Place: PlaceObj(); break;
        }
    }

    // 6. Releasing re-arms the next gesture.
    if (engine::Input::GetMouseButtonUp(0)) {
        allowTouch = true;
        allowPlace = false;
    }
}

void PlacePannel::PlaceObj() {
    const BaseUnitData* chosen = RowOf(curSelectUnitNum);
    if (!chosen) return;
    if (engine::Physics2D::OverlapBox(pressPos, PlaceBoxOf(chosen))) return;  // taken: silent
    bool ally = PlacingAlly();
    if (ally) {
        if (GetPlacedUnitCount(curSelectUnitNum) >= GetPlaceableUnitMaxCount(chosen->grade)) {
            Message(Localized(kCapMessage));
            allowTouch = false;
            return;
        }
        if (int64_t{curUsedProvisionsCount} + chosen->cost > GetMaxProvisionsCount()) {
            Message(Localized(kBudgetMessage));
            allowTouch = false;
            return;
        }
    }
    CreateUnit(curSelectUnitNum, pressPos, ally);
    RefreshCountText();
    PlaySound(&SoundSystem::placeSound, 0.35f);
}

void PlacePannel::RemoveObj() {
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
    std::vector<engine::BoxCollider2D*> shapes = engine::Physics2D::OverlapBoxAll(pressPos, PlaceBoxOf(chosen));
    std::vector<BaseUnit*> units;
    for (engine::BoxCollider2D* s : shapes)
        if (auto* u = s->gameObject()->GetComponent<BaseUnit>()) units.push_back(u);
    bool ally = PlacingAlly();
    if (ally) {
        int64_t freed = 0;
        int32_t same = 0;
        for (BaseUnit* u : units) {
            engine::Vector3 p = u->gameObject()->position();
            if (u->idx == curSelectUnitNum && p.x == pressPos.x && p.y == pressPos.y) return;  // already there
            if (const BaseUnitData* row = RowOf(u->idx)) freed += row->cost;
            if (u->idx == curSelectUnitNum) same++;
        }
        if (GetPlacedUnitCount(curSelectUnitNum) >= int64_t{GetPlaceableUnitMaxCount(chosen->grade)} + same) {
            Message(Localized(kCapMessage));
            allowTouch = false;
            return;
        }
        if (int64_t{curUsedProvisionsCount} - freed + chosen->cost > GetMaxProvisionsCount()) {
            Message(Localized(kBudgetMessage));
            allowTouch = false;
            return;
        }
    }
    for (BaseUnit* u : units) RemoveUnit(u);
    CreateUnit(curSelectUnitNum, pressPos, ally);
    RefreshCountText();
    PlaySound(&SoundSystem::placeSound, 0.35f);
}
