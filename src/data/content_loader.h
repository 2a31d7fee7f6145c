#pragma once
// Reading the content folder: the roster and the localization table as text assets (parsed by
// GameDataBase::Load), the stage list and the stat tree as list records.
#include <memory>
#include <string>

#include "data/stage_data.h"
#include "data/stat_tree_data.h"
#include "data/text_asset.h"

class GameDataBase;

struct ContentAssets {
    TextAsset unitDataText;
    TextAsset localizationsDataText;
    std::shared_ptr<StageDataList> stageDatas;
    std::shared_ptr<StatTreeDataList> statTreeDatas;
};

// The whole file; throws ContentError when it cannot be read. A UTF-8 byte order mark is dropped.
TextAsset ReadTextAsset(const std::string& path);

// `{"lists":[...]}` texts; throw ContentError naming `path`, line and column.
StageDataList ParseStageDataList(const std::string& text, const std::string& path);
StatTreeDataList ParseStatTreeDataList(const std::string& text, const std::string& path);
std::string ToJson(const StageDataList& list);
std::string ToJson(const StatTreeDataList& list);

// The four files of `dir` (units.json, localization.json, stages.json, stattree.json).
// Throws ContentError at the first file that cannot be read or parsed.
ContentAssets LoadContentAssets(const std::string& dir);

// Hands the assets to the tables, as the scene sets them; the lists stay shared.
void AssignContent(GameDataBase& db, const ContentAssets& assets);
