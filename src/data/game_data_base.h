#pragma once
// The static tables of the game for the whole run, and their lookups. Every lookup is a linear
// scan in table order that returns the first match.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/base_unit_data.h"
#include "data/localizations_data.h"
#include "data/stage_data.h"
#include "data/stat_tree_data.h"
#include "data/text_asset.h"
#include "engine/simple_static_mono.h"

class BaseUnit;

class GameDataBase : public engine::SimpleStaticMono<GameDataBase> {
public:
    FL_COMPONENT(GameDataBase)

    TextAsset unitDataText;
    TextAsset localizationsDataText;
    // Shared assets: the stage creator edits the stage list in memory, and a reloaded main screen
    // sees those edits.
    std::shared_ptr<StageDataList> stageDatas;
    std::shared_ptr<StatTreeDataList> statTreeDatas;
    std::vector<BaseUnitData> unitDatas;
    std::vector<BaseUnit*> unitObjs;
    std::vector<LocalizationsData> localizationsDatas;

    // Parses both texts and replaces the roster and the localization table. Throws ContentError.
    void Load();

    // Pointers into the tables; nullptr when nothing matches.
    BaseUnitData* FindUnitDataOfIdx(int32_t idx);
    BaseUnit* FindUnitObjOfIdx(int32_t idx);
    StatTreeData* FindStatTreeOfIdx(int32_t idx);
    // Rows of that grade in roster order; empty when there is none.
    std::vector<BaseUnitData*> GetTargetGradeUnitsAll(UnitGradeType unitGradeType);
    // Never nullptr: a missing stage is created empty (place level 5), appended and the list
    // sorted by idx. The pointer stays valid until the next stage is created.
    StageData* FindStageDataOfIdx(int32_t idx);
    // The number of stages, not the largest idx.
    int32_t GetLastStageNum() const;

    // The text of key `uid` in the settings record's language, or `uid` itself.
    std::string FindLocalizationsText(const std::string& uid) const;
    // The same for a given language code: 10 English, 22 Japanese, 23 Korean.
    std::string FindLocalizationsText(const std::string& uid, int32_t language) const;
    // Each text replaced by FindLocalizationsText of it, the table read once for all of them.
    void LocalizeTexts(const std::vector<std::string*>& texts) const;

private:
    static int SortStageDataIdx(const StageData& a, const StageData& b);
};
