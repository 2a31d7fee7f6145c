/*
 * Keeps the two placement areas, the units made in them and the running provisions and count
 * totals in agreement. InitPlaceData sizes the player's area and loads the current deck, and
 * InitEnemyPlace then builds on the right edge it computed. Units enter through CreateUnit and
 * leave through RemoveUnit, which for allies change the battle list, the spent provisions and the
 * per-unit counts together. Limits come from stat tree bonuses on top of base figures, two of
 * which grow with the highest stage. Deck saving and roster handling are forwarded to free
 * functions.
 */
#include "placement/place_pannel.h"

#include <algorithm>
#include <fmt/format.h>

#include "battle/base_explosion.h"
#include "battle/base_projectile.h"
#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "data/game_data_base.h"
#include "data/localize_texts.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/saturating.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "placement/deck_controls.h"
#include "placement/unit_roster_list.h"
#include "player/user_battle_data_base.h"
#include "stattree/stat_tree_bonus.h"

namespace {

UserBattleDataBase& BattleRecord() { return UserBattleDataBase::Inst(); }

int32_t CostOf(int32_t idx) {
    GameDataBase* db = GameDataBase::Inst();
    const BaseUnitData* row = db ? db->FindUnitDataOfIdx(idx) : nullptr;
    return row ? row->cost : 0;
}

// A missing item is no error; RemoveUnit relies on this, as CreateUnit does not add to the Trans
// lists it also cleans.
template <class T>
void EraseFirst(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

BattleView* PlacePannel::Battle() {
    if (!battleView) battleView = BattleView::Inst();
    return battleView;
}

// The figures are formed wide and stop at the ends of an int, whatever a record or a tool set.
int32_t PlacePannel::GetPlaceSpace() const {
    int32_t highestStage = BattleRecord().highestStage;
    int64_t space = 5;
    // Both steps add up: stage 20 gives 6 and stage 60 gives 7, before the stat tree bonus.
    if (highestStage >= 20) space += 1;
    if (highestStage >= 60) space += 1;
    return engine::Saturate(space + StatTreeBonus::Inst().GetStatTreeContainer()->placeSpace);
}

int32_t PlacePannel::GetMaxProvisionsCount() const {
    // Stage 12 gives 500 + 120 = 620 before the bonus; int64_t keeps the product from overflowing.
    return engine::Saturate(500 + 10 * int64_t{BattleRecord().highestStage} +
                            StatTreeBonus::Inst().GetStatTreeContainer()->provisionsMax);
}

int32_t PlacePannel::GetPlaceableUnitMaxCount(UnitGradeType /*grade*/) const {
    return engine::Saturate(14 + int64_t{StatTreeBonus::Inst().GetStatTreeContainer()->placeableUnitMaxCount});
}

// operator[] inserts a zero for an idx not seen yet, which is why this getter is not const.
int32_t PlacePannel::GetPlacedUnitCount(int32_t idx) { return placedUnitCounts[idx]; }

void PlacePannel::InitPlaceData() {
    int32_t space = GetPlaceSpace();
    if (allyPlacePannelObj) {
        allyPlacePannelObj->gameObject()->SetPosition({placeXOffset, placeYOffset, 0});
        allyPlacePannelObj->size = {cellScale * static_cast<float>(space), 3.5f};
    }
    // InitEnemyPlace starts from this edge: with the default offset and scale, 5 spaces of 0.5 put
    // it at 15 + 2.5 = 17.5.
    placeXLimit = placeXOffset + cellScale * static_cast<float>(space);
    ButtonSetPlaceModeType(static_cast<int32_t>(curPlaceModeType));
    ButtonLoadDeck();
    RefreshDeckNumText();
    RefreshGradeButtons();
    SetUnitScrollViewData();
}

void PlacePannel::InitEnemyPlace(int32_t placeLevel) {
    enemyPlaceLevel = placeLevel;
    // Needs placeXLimit from InitPlaceData. From 17.5 the area starts at 21, and level 5 ends it
    // at 23.5.
    enemyXOffset = placeXLimit + 3.5f;
    enemyXLimit = enemyXOffset + cellScale * static_cast<float>(enemyPlaceLevel);
    if (enemyPlacePannelObj) {
        enemyPlacePannelObj->gameObject()->SetPosition({enemyXOffset, placeYOffset, 0});
        enemyPlacePannelObj->size = {cellScale * static_cast<float>(placeLevel), 3.5f};
    }
}

BaseUnit* PlacePannel::CreateUnit(int32_t idx, engine::Vector2 pos, bool isAlly) {
    GameDataBase* db = GameDataBase::Inst();
    BaseUnit* prefab = db ? db->FindUnitObjOfIdx(idx) : nullptr;
    if (!prefab) {
        // Possible only with a deck or stage saved against another roster; the entry is skipped.
        engine::Log::Info("CreateUnit: no unit template with idx {}; skipped", idx);
        return nullptr;
    }
    engine::GameObject* obj = engine::Instantiate(prefab->gameObject(), engine::Vector3(pos.x, pos.y, 0), nullptr);
    BaseUnit* unit = obj->GetComponent<BaseUnit>();
    // Taken after the template check, so a skipped entry uses up no number.
    unit->traceId = nextTraceId_++;
    BattleView* battle = Battle();
    if (isAlly) {
        unit->isAlly = true;
        battle->allyList.push_back(unit);
        // Charged by idx, and RemoveUnit refunds through the same lookup, so a unit gives back
        // what it took. Enemy units are neither charged nor counted.
        curUsedProvisionsCount = engine::SaturatingAdd(curUsedProvisionsCount, CostOf(idx));
        AddPlaceUnitCount(idx, 1);
    } else {
        unit->isAlly = false;
        battle->enemyList.push_back(unit);
    }
    return unit;
}

void PlacePannel::RemoveUnit(BaseUnit* unit) {
    BattleView* battle = Battle();
    if (unit->isAlly) {
        EraseFirst(battle->allyList, unit);
        EraseFirst(battle->allyListTrans, unit->gameObject());
        curUsedProvisionsCount = engine::SaturatingSub(curUsedProvisionsCount, CostOf(unit->idx));
        AddPlaceUnitCount(unit->idx, -1);
    } else {
        EraseFirst(battle->enemyList, unit);
        EraseFirst(battle->enemyListTrans, unit->gameObject());
    }
    // The explosion goes first because it is reached through the projectile, and the projectile
    // through the unit.
    if (BaseProjectile* projectile = unit->projectileObj) {
        if (projectile->explosionObj) engine::Destroy(projectile->explosionObj->gameObject());
        engine::Destroy(projectile->gameObject());
    }
    engine::Destroy(unit->gameObject());
}

void PlacePannel::AddPlaceUnitCount(int32_t idx, int32_t count) {
    placedUnitCounts[idx] = engine::SaturatingAdd(placedUnitCounts[idx], count);
    RefreshPlaceUnitCount(idx);
}

void PlacePannel::AllClearPlaceUnits() {
    BattleView* battle = Battle();
    // RemoveUnit erases from this same list, so the walk runs backwards to keep the remaining
    // indexes valid; the inner check covers a list that shrank by more than one.
    for (int i = static_cast<int>(battle->allyList.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(battle->allyList.size())) continue;
        RemoveUnit(battle->allyList[static_cast<size_t>(i)]);
    }
    // Sums that stopped at an int's end may not subtract back to zero, so the totals are reset
    // outright. Entries stay in the map with count 0.
    curUsedProvisionsCount = 0;
    for (auto& entry : placedUnitCounts) entry.second = 0;
}

void PlacePannel::ButtonAllClear() {
    AllClearPlaceUnits();
    RefreshCountText();
}

void PlacePannel::RefreshCountText() {
    if (!placeProvisionsText) return;
    placeProvisionsText->text =
        fmt::format("{2} : {0}/{1}", curUsedProvisionsCount, GetMaxProvisionsCount(), Localized("식량"));
}

void PlacePannel::ButtonLoadDeck() {
    auto& deck = BattleRecord().GetCurPlaceDeck();
    AllClearPlaceUnits();
    for (size_t i = 0; i < deck.size(); ++i) {
        const auto& entry = deck[i];
        float x = entry.position.x + placeXOffset;
        float y = entry.position.y + placeYOffset;
        // A null result for an idx without a template is ignored, so the other entries still load.
        CreateUnit(entry.idx, {x, y}, true);
    }
    RefreshCountText();
}

void PlacePannel::RefreshDeckNumText() {
    if (!deckNumText) return;
    deckNumText->text = fmt::format("{0} : {1}", Localized("배치"), BattleRecord().curSelectPlaceListNum + 1);
}

void PlacePannel::ButtonSetPlaceModeType(int32_t modeNum) {
    curPlaceModeType = static_cast<UnitPlaceModeType>(modeNum);
    for (size_t i = 0; i < placeButtonImages.size(); ++i) {
        if (!placeButtonImages[i]) continue;
        // A null slot is skipped but keeps its index, since button i stands for mode i.
        placeButtonImages[i]->color =
            static_cast<int32_t>(i) == modeNum ? engine::Color::White() : engine::Color::Gray();
    }
}

void PlacePannel::RefreshGradeButtons() {
    for (size_t i = 0; i < gradeButtonsImages.size(); ++i) {
        if (!gradeButtonsImages[i]) continue;
        gradeButtonsImages[i]->color =
            static_cast<int32_t>(i) == curSelectGradeNum ? engine::Color::White() : engine::Color::Gray();
    }
}

void PlacePannel::SetUnitScrollViewData() { PlacePannelSetUnitScrollViewData(*this); }

void PlacePannel::ButtonChangeDeck() { PlacePannelButtonChangeDeck(*this); }
void PlacePannel::ButtonSaveDeck() { PlacePannelButtonSaveDeck(*this); }
void PlacePannel::ButtonChangeGrade(int32_t num) { PlacePannelButtonChangeGrade(*this, num); }
int PlacePannel::SortUnitList(const BaseUnitData& a, const BaseUnitData& b) { return PlacePannelSortUnitList(a, b); }
void PlacePannel::RefreshPlaceUnitCount(int32_t idx) { PlacePannelRefreshPlaceUnitCount(*this, idx); }
void PlacePannel::ButtonChangeUnitNum(PlaceableUnitContent* content, int32_t num) {
    // curSelectUnitData is private, so the free function returns the row and it is stored here.
    curSelectUnitData = PlacePannelButtonChangeUnitNum(*this, content, num);
}

void PlacePannel::RemapReferences(const engine::CloneMap& map) {
    map.Fix(footprint);
    // The reference to the pointer lets Fix rewrite the element inside the vector; with a plain
    // copy the vector would keep its old pointer.
    for (auto*& image : gradeButtonsImages) map.Fix(image);
    for (auto*& content : placeableUnitListContents) map.Fix(content);
    for (auto*& image : placeButtonImages) map.Fix(image);
    map.Fix(placeProvisionsText);
    map.Fix(deckNumText);
    map.Fix(savedTextObj);
    map.Fix(allyPlacePannelObj);
    map.Fix(enemyPlacePannelObj);
}
