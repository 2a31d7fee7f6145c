/*
 * Parses the unit and localization texts into tables, then answers lookups by scanning them. Load
 * checks the roster before storing it, and includes stat tree bonuses only if statTreeDatas is
 * already set. Most lookups hand out pointers into the vectors, so replacing or growing a vector
 * invalidates them. Stage lookup is the one that also writes, adding a stage it cannot find.
 */
#include "data/game_data_base.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "data/content_ranges.h"
#include "data/json_helper.h"
#include "player/user_info_data_base.h"

namespace {
// Carries no path or message: it only signals that a check failed, and the second run works out
// the place.
struct RangeProblem {};
}  // namespace

void GameDataBase::Load() {
    std::vector<BaseUnitData> units = JsonHelper::FromJson<BaseUnitData>(unitDataText.text, true, unitDataText.path);
    // The document again only to point at a value the battle cannot take.
    auto check = [&](auto&& body) {
        try {
            // The first run needs no parsed document, so good data skips that cost. Since body may
            // run twice, it must report the same problem both times.
            body([](const std::vector<JsonPathStep>&, const std::string&) { throw RangeProblem{}; });
        } catch (const RangeProblem&) {
            JsonDocument doc = JsonHelper::ListDocument(unitDataText.text, unitDataText.path);
            // ListDocument wraps the bare array in an object, so every reported path has to start
            // at "Items" to reach the rows.
            body(content_ranges::FailAt(doc, {std::string("Items")}));
        }
    };
    check([&](const content_ranges::Report& report) { content_ranges::CheckRoster(units, report); });
    if (statTreeDatas)
        check([&](const content_ranges::Report& report) {
            content_ranges::CheckRosterWithBonuses(units, *statTreeDatas, report);
        });
    // Stored only after both checks, so a throw above leaves the previous roster in place.
    unitDatas = std::move(units);
    localizationsDatas = JsonHelper::FromJson<LocalizationsData>(localizationsDataText.text, true,
                                                                 localizationsDataText.path);
}

BaseUnitData* GameDataBase::FindUnitDataOfIdx(int32_t idx) {
    for (auto& row : unitDatas)
        if (row.idx == idx) return &row;
    return nullptr;
}

StatTreeData* GameDataBase::FindStatTreeOfIdx(int32_t idx) {
    if (!statTreeDatas) return nullptr;
    for (auto& row : statTreeDatas->lists)
        if (row.idx == idx) return &row;
    return nullptr;
}

std::vector<BaseUnitData*> GameDataBase::GetTargetGradeUnitsAll(UnitGradeType unitGradeType) {
    std::vector<BaseUnitData*> out;
    for (auto& row : unitDatas)
        if (row.grade == unitGradeType) out.push_back(&row);
    return out;
}

StageData* GameDataBase::FindStageDataOfIdx(int32_t idx) {
    if (!stageDatas) stageDatas = std::make_shared<StageDataList>();
    auto& stages = stageDatas->lists;
    for (auto& stage : stages)
        if (stage.idx == idx) return &stage;

    StageData created;
    created.idx = idx;
    created.placeLevel = 5;
    stages.push_back(std::move(created));
    // push_back may reallocate and the sort moves rows, so the stage is searched for again
    // afterwards. With stages 1 and 3, asking for 2 gives 1, 2, 3.
    std::stable_sort(stages.begin(), stages.end(),
                     [](const StageData& a, const StageData& b) { return SortStageDataIdx(a, b) < 0; });
    // No other stage has this idx, so the first match is the new one.
    for (auto& stage : stages)
        if (stage.idx == idx) return &stage;
    return nullptr;
}

int32_t GameDataBase::GetLastStageNum() const {
    return stageDatas ? static_cast<int32_t>(stageDatas->lists.size()) : 0;
}

int GameDataBase::SortStageDataIdx(const StageData& a, const StageData& b) {
    // Comparing instead of subtracting avoids overflow for idx values far apart.
    if (a.idx < b.idx) return -1;
    if (a.idx > b.idx) return 1;
    return 0;
}

std::string GameDataBase::FindLocalizationsText(const std::string& uid) const {
    return FindLocalizationsText(uid, UserInfoDataBase::Inst().language);
}

namespace {
// The entry's text in `language`, or its key when it has none there.
const std::string& TextIn(const LocalizationsData& entry, int32_t language) {
    const std::string* text = nullptr;
    switch (language) {
        case 10: text = &entry.EN; break;
        case 22: text = &entry.JP; break;
        case 23: text = &entry.KR; break;
        default: return entry.uid;
    }
    // There is no fallback to another language: code 22 with an empty JP gives the uid even if EN
    // is filled.
    return text->empty() ? entry.uid : *text;
}
}  // namespace

std::string GameDataBase::FindLocalizationsText(const std::string& uid, int32_t language) const {
    for (const auto& entry : localizationsDatas)
        if (entry.uid == uid) return TextIn(entry, language);
    return uid;
}

void GameDataBase::LocalizeTexts(const std::vector<std::string*>& texts) const {
    const int32_t language = UserInfoDataBase::Inst().language;
    std::unordered_map<std::string_view, const LocalizationsData*> firstOf;
    firstOf.reserve(localizationsDatas.size());
    // try_emplace keeps the first entry of a duplicated uid, matching the linear scan. The keys
    // are views into the table's strings, so the table must stay unchanged while the map is in
    // use.
    for (const auto& entry : localizationsDatas) firstOf.try_emplace(entry.uid, &entry);
    for (std::string* text : texts) {
        auto it = firstOf.find(*text);
        if (it != firstOf.end()) *text = TextIn(*it->second, language);
    }
}
