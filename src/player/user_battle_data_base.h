#pragma once
// The player's progress, saved decks and stat-tree choices.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "data/custom_vector2.h"
#include "engine/dictionary.h"
#include "engine/math.h"
#include "player/user_data_base.h"

class UserBattleDataBase : public UserDataBaseOf<UserBattleDataBase> {
public:
    static constexpr const char* kClassName = "UserBattleDataBase";

    // One unit of a deck, at its position relative to the origin of the player's placement area.
    struct UnitPlaceData {
        CustomVector2 position;
        int32_t idx = 0;

        UnitPlaceData() = default;
        UnitPlaceData(int32_t idx_, engine::Vector2 pos) : position(pos.x, pos.y), idx(idx_) {}
        friend bool operator==(const UnitPlaceData& a, const UnitPlaceData& b) {
            return a.position.x == b.position.x && a.position.y == b.position.y && a.idx == b.idx;
        }
    };

    // Always three decks: nothing adds or removes one after construction.
    std::vector<std::vector<UnitPlaceData>> placeList;
    int32_t curSelectPlaceListNum = 0;
    int32_t highestStage = 1;
    int32_t lateSelectStageNum = 1;
    // Stat-tree row idx -> 1-based position of the chosen alternative (0: none), in map order.
    engine::Dictionary<int32_t, int32_t> statTreeList;
    std::vector<int32_t> rewardedStageNums;

    UserBattleDataBase();

    void ClearStatTree();
    void SetStatTreeContent(int32_t idx, int32_t num);
    // Adds the entry idx -> 0 when the map has none, so reading a choice stores it.
    int32_t GetSelectedBonusStat(int32_t idx);
    void ClearPlaceUnitList();
    void SetAddSelectPlaceDeckNum();
    // The current deck itself, to be filled and emptied in place.
    std::vector<UnitPlaceData>& GetCurPlaceDeck();
    void SetLateSelectStageNum(int32_t num);
    void SetHighestStageNum(int32_t num);

    engine::nrbf::Message ToMessage() const;
    // A deck list of the wrong length is padded with empty decks or cut to three, and a current
    // deck index outside them becomes 0; both are listed in `adjusted`.
    static UserBattleDataBase FromMessage(const engine::nrbf::Message& message, Adjustments& adjusted);
    static UserBattleDataBase FromMessage(const engine::nrbf::Message& message);
    // Once the tables are loaded: the highest stage within 1 and the last stage, the selected
    // stage within 1 and the highest, and no deck longer than the widest area the content allows
    // can hold.
    void BoundToContent(Adjustments& adjusted);
    std::string ToJson() const;
    static UserBattleDataBase FromJson(const nlohmann::json& j);

    friend bool operator==(const UserBattleDataBase& a, const UserBattleDataBase& b) {
        return a.placeList == b.placeList && a.curSelectPlaceListNum == b.curSelectPlaceListNum &&
               a.highestStage == b.highestStage && a.lateSelectStageNum == b.lateSelectStageNum &&
               a.statTreeList == b.statTreeList && a.rewardedStageNums == b.rewardedStageNums;
    }
};
