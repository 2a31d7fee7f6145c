#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "data/base_unit_data.h"
#include "data/enums.h"
#include "engine/component.h"
#include "engine/math.h"

class BaseUnit;
class BattleView;
class PlaceableUnitContent;
namespace engine {
class Camera;
class GameObject;
class Image;
class SpriteRenderer;
class Text;
}  // namespace engine

// The placement editor: the two placement areas, the provisions budget and the per-unit cap, and
// the bookkeeping that keeps the battle controller's unit lists in step with every unit made or
// removed.
class PlacePannel : public engine::Component {
public:
    FL_COMPONENT(PlacePannel)

    int32_t curSelectGradeNum = 0;
    int32_t curSelectUnitNum = 0;
    float cellScale = 0.5f;
    float placeXOffset = 15;
    float placeXLimit = 22;
    float placeYOffset = 18.5f;
    float placeYLimit = 22;
    int32_t enemyPlaceLevel = 5;
    float enemyXOffset = 0;
    float enemyXLimit = 0;
    int32_t curUsedProvisionsCount = 0;
    UnitPlaceModeType curPlaceModeType = UnitPlaceModeType::Place;
    std::vector<engine::Image*> gradeButtonsImages;
    std::vector<PlaceableUnitContent*> placeableUnitListContents;
    std::vector<engine::Image*> placeButtonImages;
    engine::Text* placeProvisionsText = nullptr;
    engine::Text* deckNumText = nullptr;
    engine::GameObject* savedTextObj = nullptr;
    engine::SpriteRenderer* allyPlacePannelObj = nullptr;
    engine::SpriteRenderer* enemyPlacePannelObj = nullptr;
    BattleView* battleView = nullptr;
    engine::Camera* mainCamera = nullptr;
    std::map<int32_t, int32_t> placedUnitCounts;
    bool allowTouch = true;
    bool allowPlace = false;
    // The chosen unit's footprint under the pointer while placing or exchanging: green where a
    // touch would place it, red where it would be refused. Set in the scene; presentation only.
    engine::SpriteRenderer* footprint = nullptr;

    // Capacity.
    int32_t GetPlaceSpace() const;
    int32_t GetMaxProvisionsCount() const;
    int32_t GetPlaceableUnitMaxCount(UnitGradeType grade) const;
    int32_t GetPlacedUnitCount(int32_t idx);

    // Set-up of the two areas.
    void InitPlaceData();
    void InitEnemyPlace(int32_t placeLevel);

    // Unit bookkeeping. CreateUnit trusts its caller (no budget, cap, area or overlap check);
    // it returns nullptr, and makes nothing, for an idx without a unit template.
    BaseUnit* CreateUnit(int32_t idx, engine::Vector2 pos, bool isAlly);
    void RemoveUnit(BaseUnit* unit);
    void AddPlaceUnitCount(int32_t idx, int32_t count);
    void AllClearPlaceUnits();
    void ButtonAllClear();
    void RefreshCountText();

    // Decks.
    void ButtonLoadDeck();
    void RefreshDeckNumText();

    // Mode and grade buttons.
    void ButtonSetPlaceModeType(int32_t modeNum);
    void RefreshGradeButtons();
    // Refills the roster page of the current grade.
    void SetUnitScrollViewData();
    void ButtonChangeGrade(int32_t num);
    static int SortUnitList(const BaseUnitData& a, const BaseUnitData& b);
    void RefreshPlaceUnitCount(int32_t idx);
    void ButtonChangeUnitNum(PlaceableUnitContent* content, int32_t num);
    void ButtonChangeDeck();
    void ButtonSaveDeck();

    // Whether touches edit the player's side; the stage editor answers when it is in the scene.
    static inline std::function<bool()> placingAllyQuery;
    // Touch editing: every frame while the panel is shown (place, remove or exchange).
    void Update() override;
    // The panel closes when a battle starts; its footprint lives on the field and goes with it.
    void OnDisable() override;
    void PlaceObj();
    void RemoveObj();
    void ChangeObj();

    // What placing or exchanging the chosen unit at a cell comes to. The touch modes act on it and
    // the footprint shows it, so what is shown and what happens never differ.
    enum class Verdict { Accepted, Occupied, OverCap, OverBudget, AlreadyThere };
    Verdict JudgePlace(const BaseUnitData& chosen, engine::Vector2 cell);
    // `replaced` gets the units the exchange would remove.
    Verdict JudgeChange(const BaseUnitData& chosen, engine::Vector2 cell, std::vector<BaseUnit*>* replaced);
    // The snapped cell of a point of the active area.
    engine::Vector2 CellAt(float x, float y, float left) const;
    // The overlap box of a unit of that roster row, by its scale type.
    static engine::Vector2 PlaceBoxOf(const BaseUnitData* row);

    // The trace number the next unit made by CreateUnit gets; counts from 1 in each scene.
    int32_t nextTraceId() const { return nextTraceId_; }

    void RemapReferences(const engine::CloneMap& map) override;

private:
    // The battle controller, taken the first time the panel needs it.
    BattleView* Battle();
    // One frame of touch editing; the cell under the pointer when it lies in the active area.
    std::optional<engine::Vector2> EditByTouch();
    void ShowFootprint(std::optional<engine::Vector2> cell);
    // A refused placement or exchange: the message, and the rest of the gesture disarmed.
    void Refuse(const char* messageKey);

    const BaseUnitData* curSelectUnitData = nullptr;
    engine::Vector2 pressPos{0, 0};
    int32_t nextTraceId_ = 1;
};
