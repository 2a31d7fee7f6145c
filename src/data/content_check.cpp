/*
 * Loads every content table separately, so that one broken file does not hide the problems of the
 * others, then checks the tables against their own rules and against each other. A table whose
 * document is empty did not load, and checks that need it are skipped. Checker writes and counts
 * the problems, turning a row's path into a line and column of the file. The roster section must
 * run before the stage and template sections, because it fills the idx map they look units up in.
 * Problems and load failures are counted apart, and either makes the result 1.
 */
#include "data/content_check.h"

#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <set>

#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/content_paths.h"
#include "data/content_ranges.h"
#include "data/json_helper.h"
#include "data/unit_template_data.h"
#include "data/web_pages.h"

namespace {

// Enemy areas are seven cells of 0.5 high; a place level counts cells of 0.5 wide.
constexpr float kCellSize = 0.5f;
constexpr float kAreaHeight = 3.5f;
// Entries of one roster page; a grade tab shows one page.
constexpr size_t kRosterPageSize = 5;

// Texts the game looks up by their Korean source text, besides unit names and member names.
const char* const kCodeTextKeys[] = {
    "식량",
    "배치",
    "스테이지",
    "등급",
    "특성 초기화",
    "다음 스테이지가 없습니다.",
    "숫자를 입력해주세요.",
    "클리어한 스테이지만 입력가능합니다.",
    "하나 이상의 유닛을 배치해야 합니다.",
    "해당 유닛은 더 이상 배치할 수 없습니다.",
    "최대 식량을 초과했습니다.",
    "위력",
    "활력",
    "공격속도",
    "이동속도",
    "거리",
    "범위",
    "대상",
    "밀기",
    "무게",
    "기절",
    "버티기",
    "감속",
    "약화",
    "단단함",
    "마법옷",
    "관통",
    "근접공격 회피",
    "발사체 회피",
    "명중",
    "지원",
    "흡혈",
    "재생",
    "승리",
    "패배",
    "새로운 병사를 사용할 수 있습니다.",
    "새로운 특성을 찍을 수 있습니다.",
    "20스테이지 보상으로 배치가능한 공간이 +1 늘어났습니다.",
    "60스테이지 보상으로 배치가능한 공간이 +1 늘어났습니다.",
    "스탯을 초기화해야 다른 스탯으로 바꿀 수 있습니다.",
    "생성타입 : Ally",
    "생성타입 : Enemy",
    "진행 상황을 저장하지 못했습니다.",
    "다른 프로그램이 저장 파일을 사용하고 있습니다.",
    "저장 공간이 부족합니다.",
    "저장 폴더에 쓸 수 없습니다.",
    "저장 파일에 쓰는 중 오류가 발생했습니다.",
    "다음 저장 때 다시 시도합니다.",
};

using Path = std::vector<JsonPathStep>;

// One loaded file as the checks see it. An engaged `doc` doubles as the sign that the file loaded,
// so the sections of ContentCheck test it before they touch the rows.
struct Table {
    std::optional<JsonDocument> doc;  // empty when the file did not load
    Path base;                        // path of the list inside the document
};

// Gathers the problems of one run: both report methods print a line and raise the same count,
// which decides the exit code at the end.
class Checker {
public:
    explicit Checker(std::ostream& out) : out_(out) {}

    // `path` is relative to the table's list: with base {"Items"}, the path {2, "cost"} is located
    // as Items, 2, cost. The table must hold a document, since both the position and the file name
    // come from it.
    void Report(const Table& table, Path path, const std::string& problem) {
        Path full = table.base;
        full.insert(full.end(), path.begin(), path.end());
        auto [line, column] = table.doc->LineColumn(table.doc->Locate(full));
        out_ << table.doc->file() << ":" << line << ":" << column << ": " << problem << "\n";
        ++problems_;
    }
    // For problems with no row to point at, such as an empty list or a missing key; they count the
    // same as placed ones.
    void ReportFile(const std::string& file, const std::string& problem) {
        out_ << file << ": " << problem << "\n";
        ++problems_;
    }
    int problems() const { return problems_; }

private:
    std::ostream& out_;
    int problems_ = 0;
};


// Member names the game shows through the localization table.
#define FL_MEMBER_KEY(member, value) #member,
// The macro turns each member of the five enum lists into its name as a string, so a member added
// to one of them needs a localization row at once, without an edit here.
const char* const kMemberNameKeys[] = {
    FL_UNIT_SCALE_TYPES(FL_MEMBER_KEY) FL_UNIT_TYPES(FL_MEMBER_KEY) FL_UNIT_DAMAGE_TYPES(FL_MEMBER_KEY)
        FL_UNIT_DISTANCE_TYPES(FL_MEMBER_KEY) FL_STAT_TREE_DATA_TYPES(FL_MEMBER_KEY)};
#undef FL_MEMBER_KEY

// A ranged kind throws its projectile; an area reaches beyond the target's row only through an
// explosion, and an explosion with no area has nothing to burst on.
void CheckTemplateFitsUnit(Checker& c, const Table& t, size_t i, const UnitTemplateData& entry, const BaseUnitData& u) {
    // `i` is the row of the template, not of the unit, so the problems point into the templates
    // file while the text names the roster unit.
    const bool ranged = u.attackType == UnitDistanceType::Distance;
    // Testing the projectile first keeps a melee template, which has none, from being
    // dereferenced.
    const bool explosion = entry.projectile && entry.projectile->explosion;
    if (ranged && !entry.projectile)
        c.Report(t, {i}, fmt::format("unit {} attacks from a distance, but its template has no projectile", u.idx));
    if (!ranged && entry.projectile)
        c.Report(t, {i, std::string("projectile")},
                 fmt::format("unit {} fights in melee, but its template throws a projectile", u.idx));
    // An explosion with area 0 is reported here, with area 1 it passes; the next test is the
    // reverse case, where a plain projectile passes with area 1 and is reported from area 2 on.
    if (explosion && u.area < 1)
        c.Report(t, {i, std::string("projectile"), std::string("explosion")},
                 fmt::format("unit {}: an explosion needs an area of 1 or more, the unit has {}", u.idx, u.area));
    if (ranged && entry.projectile && !explosion && u.area >= 2)
        c.Report(t, {i, std::string("projectile")},
                 fmt::format("unit {}: area {} reaches no one without an explosion on its projectile", u.idx, u.area));
}

// Every grade tab holds units, and a grade asks more provisions and opens later than the one
// below it: its cheapest unit costs more than theirs, and its first unit unlocks no earlier.
void CheckGradeLadder(Checker& c, const Table& t, const std::vector<BaseUnitData>& units) {
    // Holds row numbers instead of values, so a problem can be placed at the row that causes it.
    // SIZE_MAX stands for a grade without a unit so far.
    struct Step {
        size_t cheapest = SIZE_MAX, first = SIZE_MAX;  // rows
    };
    // Sizes the array and bounds both loops, so it has to cover the grades from 0 up; a value
    // outside 0..13 is skipped before it can index `steps`.
    constexpr int32_t kGrades = 14;
    Step steps[kGrades];
    for (size_t i = 0; i < units.size(); ++i) {
        const auto g = static_cast<int32_t>(units[i].grade);
        if (g < 0 || g >= kGrades) continue;  // reported as an undefined member
        Step& s = steps[g];
        // The strict comparison keeps the earlier row on a tie: with costs 30, 20, 20 the second
        // row is the cheapest. The first unlock below is chosen the same way.
        if (s.cheapest == SIZE_MAX || units[i].cost < units[s.cheapest].cost) s.cheapest = i;
        if (s.first == SIZE_MAX || units[i].availableHighestStage < units[s.first].availableHighestStage) s.first = i;
    }
    // The nearest lower grade that has units. An empty grade does not replace it, so if grade 1 of
    // the array is empty, grade 2 is compared with grade 0.
    const Step* below = nullptr;
    for (int32_t g = 0; g < kGrades; ++g) {
        const Step& s = steps[g];
        const char* grade = ToString(static_cast<UnitGradeType>(g));
        if (s.cheapest == SIZE_MAX) {
            c.ReportFile(t.doc->file(), fmt::format("grade {} has no units, so its roster tab is empty", grade));
            continue;
        }
        if (below) {
            const BaseUnitData& u = units[s.cheapest];
            const BaseUnitData& v = units[below->cheapest];
            // Costs must rise strictly while unlock stages may be equal: after a grade with
            // cheapest cost 20 and first stage 5, a grade with cost 20 is reported, but one that
            // opens at stage 5 is not.
            if (u.cost <= v.cost)
                c.Report(t, {s.cheapest, std::string("cost")},
                         fmt::format("unit {}: the cheapest of grade {} costs {}, no more than unit {} of the grade "
                                     "below ({})",
                                     u.idx, grade, u.cost, v.idx, v.cost));
            const BaseUnitData& a = units[s.first];
            const BaseUnitData& b = units[below->first];
            if (a.availableHighestStage < b.availableHighestStage)
                c.Report(t, {s.first, std::string("availableHighestStage")},
                         fmt::format("unit {}: grade {} opens at stage {}, before the grade below (unit {}, stage {})",
                                     a.idx, grade, a.availableHighestStage, b.idx, b.availableHighestStage));
        }
        below = &s;
    }
}


// Range problems of one table, each at its place.
content_ranges::Report ReportTo(Checker& c, const Table& t) {
    // The callback keeps references to the checker and the table, so it must not outlive them;
    // here it is passed straight into a check. Its paths start at the rows, and Report adds the
    // table's base.
    return [&c, &t](const Path& path, const std::string& problem) { c.Report(t, path, problem); };
}

}  // namespace

int ContentCheck(const std::string& contentDir, std::ostream& out, std::ostream& err) {
    Checker c(out);
    int loadErrors = 0;
    auto path = [&](const char* file) { return contentDir + "/" + file; };

    std::vector<BaseUnitData> units;
    std::vector<LocalizationsData> texts;
    StageDataList stages;
    StatTreeDataList statTree;
    std::vector<UnitTemplateData> templates;
    Table unitsT, textsT, stagesT, statTreeT, templatesT;

    // Runs one file's load; on failure the table stays without a document and its checks are skipped.
    auto load = [&](Table& table, auto&& body) {
        // Only ContentError counts as a failed file; another exception passes through and ends the
        // whole check.
        try {
            body();
        } catch (const ContentError& e) {
            err << e.what() << "\n";
            // The document is already in place when its records are read, so a failure there would
            // leave it engaged beside an empty list. Without this reset the sections below would
            // report a broken file as empty as well.
            table.doc.reset();
            ++loadErrors;
        }
    };
    load(unitsT, [&] {
        TextAsset a = ReadTextAsset(path(kUnitsFile));
        // The document is stored before the records are read from it, because later reports need
        // it to find lines and columns. `base` names the list that the row numbers of the checks
        // count in.
        unitsT.doc.emplace(JsonHelper::ListDocument(a.text, a.path));
        unitsT.base = {std::string("Items")};
        units = ReadJsonDocument<JsonHelper::Wrapper<BaseUnitData>>(*unitsT.doc).Items;
    });
    load(textsT, [&] {
        TextAsset a = ReadTextAsset(path(kLocalizationFile));
        textsT.doc.emplace(JsonHelper::ListDocument(a.text, a.path));
        textsT.base = {std::string("Items")};
        texts = ReadJsonDocument<JsonHelper::Wrapper<LocalizationsData>>(*textsT.doc).Items;
    });
    load(stagesT, [&] {
        TextAsset a = ReadTextAsset(path(kStagesFile));
        stagesT.doc.emplace(a.path, a.text);
        stagesT.base = {std::string("lists")};
        // Reads the records without the range checks that ParseStageDataList includes, so
        // CheckStages can run later with a callback that reports problems as part of this list.
        // The stat tree is read the same way.
        stages = ReadJsonDocument<StageDataList>(*stagesT.doc);
    });
    load(statTreeT, [&] {
        TextAsset a = ReadTextAsset(path(kStatTreeFile));
        statTreeT.doc.emplace(a.path, a.text);
        statTreeT.base = {std::string("lists")};
        statTree = ReadJsonDocument<StatTreeDataList>(*statTreeT.doc);
    });
    // The game cannot start without the templates; a roster row without an entry in them gets
    // the default melee template.
    std::error_code ec;
    // The overload with an error code does not throw: a path whose state cannot be determined
    // counts as missing.
    const bool haveTemplates = std::filesystem::exists(path(kUnitTemplatesFile), ec);
    if (haveTemplates) {
        load(templatesT, [&] {
            TextAsset a = ReadTextAsset(path(kUnitTemplatesFile));
            // The document has to exist before the parse, because the callback uses it to name and
            // locate each value out of range. `base` stays empty here, so paths begin with the row
            // number itself.
            templatesT.doc.emplace(a.path, a.text);
            content_ranges::Report outOfRange = [&](const Path& at, const std::string& problem) {
                c.Report(templatesT, at, templatesT.doc->PathText(at) + ": " + problem);
            };
            templates = ParseUnitTemplates(a.text, a.path, &outOfRange);
        });
    }

    // Optional too: without it the settings' two page buttons open nothing.
    Table webPagesT;
    // The loaded pages are dropped, and the table only fills the parameter of `load`; what matters
    // is whether a ContentError comes out, which then counts as a failed file.
    load(webPagesT, [&] { LoadWebPages(contentDir); });

    // The number of stages serves as the last stage number, which holds while they are numbered
    // from 1 without gaps. It is 0 when the stages are empty or did not load, and the unlock
    // checks are then skipped.
    const int32_t lastStage = static_cast<int32_t>(stages.lists.size());
    std::map<int32_t, size_t> rosterAt;  // idx -> first row
    std::map<std::string, size_t> textAt;  // uid -> first row
    // emplace leaves an existing key alone, so a repeated uid keeps its first row. The map must be
    // full before the roster section looks up unit names in it.
    for (size_t i = 0; i < texts.size(); ++i) textAt.emplace(texts[i].uid, i);

    if (unitsT.doc) {
        if (units.empty()) c.ReportFile(unitsT.doc->file(), "the roster is empty");
        bool playableAtStart = false;
        for (size_t i = 0; i < units.size(); ++i) {
            const BaseUnitData& u = units[i];
            if (u.idx < 1) c.Report(unitsT, {i, std::string("idx")}, fmt::format("unit idx {} must be 1 or more (0 means no unit)", u.idx));
            // For a repeated idx nothing is inserted and `first` points at the entry of the
            // earlier row, whose number goes into the message.
            auto [first, inserted] = rosterAt.emplace(u.idx, i);
            if (!inserted)
                c.Report(unitsT, {i, std::string("idx")},
                         fmt::format("unit idx {} appears again; lookups only find the row at [{}]", u.idx, first->second));
            // Names are looked up only when the localization loaded; otherwise each named unit
            // would be reported for a fault of another file.
            if (u.name.empty()) {
                c.Report(unitsT, {i}, fmt::format("unit {} has no name", u.idx));
            } else if (textsT.doc && !textAt.count(u.name)) {
                c.Report(unitsT, {i, std::string("name")},
                         fmt::format("unit {}: name \"{}\" has no row in {}", u.idx, u.name, kLocalizationFile));
            }
            if (u.count == 0)
                c.Report(unitsT, {i, std::string("count")}, fmt::format("unit {}: count 0 hits no target", u.idx));
            if (u.availableHighestStage <= 1) playableAtStart = true;
            if (stagesT.doc && lastStage > 0 && u.availableHighestStage > lastStage)
                c.Report(unitsT, {i, std::string("availableHighestStage")},
                         fmt::format("unit {} unlocks at stage {}, but the last stage is {}", u.idx,
                                     u.availableHighestStage, lastStage));
        }
        std::map<UnitGradeType, size_t> perGrade;
        for (size_t i = 0; i < units.size(); ++i) {
            size_t n = ++perGrade[units[i].grade];
            // Testing for exactly one too many reports a crowded grade once: with eight units in a
            // grade, only the sixth row is named.
            if (n == kRosterPageSize + 1)
                c.Report(unitsT, {i, std::string("grade")},
                         fmt::format("unit {}: grade {} holds more than the {} units a roster page shows", units[i].idx,
                                     ToString(units[i].grade), kRosterPageSize));
        }
        if (!units.empty() && !playableAtStart)
            c.ReportFile(unitsT.doc->file(), "no unit is available at stage 1, so no army can be placed");
        // An empty roster was already reported above; running the ladder on it would add a line
        // for each of the 14 grades.
        if (!units.empty()) CheckGradeLadder(c, unitsT, units);
        content_ranges::CheckRoster(units, ReportTo(c, unitsT));
        // The bonuses come from the stat tree, so this check needs both files loaded.
        if (statTreeT.doc) content_ranges::CheckRosterWithBonuses(units, statTree, ReportTo(c, unitsT));
    }

    if (textsT.doc) {
        for (size_t i = 0; i < texts.size(); ++i) {
            const LocalizationsData& t = texts[i];
            if (t.uid.empty()) {
                c.Report(textsT, {i}, "the row has no uid");
                continue;
            }
            // The key is present, since the loop that filled the map went over the same rows, so
            // the brackets insert nothing. A row that is not the first one with its uid is the
            // duplicate.
            size_t first = textAt[t.uid];
            if (first != i)
                c.Report(textsT, {i, std::string("uid")},
                         fmt::format("uid \"{}\" appears again; lookups only find the row at [{}]", t.uid, first));
            if (t.KR.empty()) c.Report(textsT, {i}, fmt::format("\"{}\" has no KR text", t.uid));
            if (t.EN.empty()) c.Report(textsT, {i}, fmt::format("\"{}\" has no EN text", t.uid));
            if (t.JP.empty()) c.Report(textsT, {i}, fmt::format("\"{}\" has no JP text", t.uid));
        }
        // A set merges the two key lists, so a key found in both is reported once. Unit names are
        // not in it, because the roster section checks them at their own rows.
        std::set<std::string> needed(std::begin(kMemberNameKeys), std::end(kMemberNameKeys));
        needed.insert(std::begin(kCodeTextKeys), std::end(kCodeTextKeys));
        for (const auto& key : needed)
            if (!textAt.count(key)) c.ReportFile(textsT.doc->file(), fmt::format("no row for the key \"{}\"", key));
    }

    if (stagesT.doc) {
        if (stages.lists.empty()) c.ReportFile(stagesT.doc->file(), "there are no stages");
        content_ranges::CheckStages(stages, ReportTo(c, stagesT));
        for (size_t s = 0; s < stages.lists.size(); ++s) {
            // Numbers 1, 2, 4, 5 give one problem, at the 4 where 3 is expected; the 5 follows the
            // 4 and passes.
            const StageData& st = stages.lists[s];
            // Compared with the previous stage, so one gap is reported once.
            const int32_t expected = s == 0 ? 1 : stages.lists[s - 1].idx + 1;
            if (st.idx != expected)
                c.Report(stagesT, {s, std::string("idx")},
                         fmt::format("stage idx {} where {} is expected: stages are numbered 1, 2, 3... in order, "
                                     "without gaps",
                                     st.idx, expected));
            if (st.enemyDatas.empty())
                c.Report(stagesT, {s}, fmt::format("stage {} has no enemies, so it can never be won", st.idx));
            // The area widens with the stage's place level: level 6 gives 6 * 0.5 = 3, so x must
            // lie between 0 and 3.
            const float width = kCellSize * static_cast<float>(st.placeLevel);
            for (size_t e = 0; e < st.enemyDatas.size(); ++e) {
                const auto& enemy = st.enemyDatas[e];
                Path at{s, std::string("enemyDatas"), e};
                // Relies on the map filled in the roster section. Without a loaded roster it is
                // empty and each enemy would look unknown.
                if (unitsT.doc && !rosterAt.count(enemy.idx)) {
                    Path p = at;
                    p.push_back(std::string("idx"));
                    c.Report(stagesT, p, fmt::format("stage {}: enemy unit {} has no roster row", st.idx, enemy.idx));
                }
                float x = enemy.position.x;
                float y = enemy.position.y;
                // The test is written as a negated "inside", so a coordinate that is not a number
                // is reported too. The edges are outside: x equal to 0 or to the width is a
                // problem.
                if (!(x > 0 && x < width && y > 0 && y < kAreaHeight)) {
                    Path p = at;
                    p.push_back(std::string("position"));
                    c.Report(stagesT, p,
                             fmt::format("stage {}: enemy unit {} at ({}, {}) is outside its area (0..{} by 0..{})",
                                         st.idx, enemy.idx, x, y, width, kAreaHeight));
                }
            }
        }
    }

    if (statTreeT.doc) {
        if (statTree.lists.empty()) c.ReportFile(statTreeT.doc->file(), "the stat tree has no rows");
        content_ranges::CheckStatTree(statTree, ReportTo(c, statTreeT));
        std::map<int32_t, size_t> rowAt;
        for (size_t r = 0; r < statTree.lists.size(); ++r) {
            const StatTreeData& row = statTree.lists[r];
            // Works like the idx check of the roster: the first row keeps the number and each
            // later one is reported with a reference to it.
            auto [first, inserted] = rowAt.emplace(row.idx, r);
            if (!inserted)
                c.Report(statTreeT, {r, std::string("idx")},
                         fmt::format("row idx {} appears again; lookups only find the row at [{}]", row.idx,
                                     first->second));
            if (row.bonusStatDatas.empty())
                c.Report(statTreeT, {r}, fmt::format("row {} has no alternatives to choose", row.idx));
            if (stagesT.doc && lastStage > 0 && row.requiredHighestStageNum > lastStage)
                c.Report(statTreeT, {r, std::string("requiredHighestStageNum")},
                         fmt::format("row {} unlocks at stage {}, but the last stage is {}", row.idx,
                                     row.requiredHighestStageNum, lastStage));
            for (size_t k = 0; k < row.bonusStatDatas.size(); ++k) {
                const StatData& opt = row.bonusStatDatas[k];
                // The enum can hold a number that none of its members has, so the message prints
                // the number instead of a name.
                if (!IsDefined(opt.statType))
                    c.Report(statTreeT, {r, std::string("bonusStatDatas"), k, std::string("statType")},
                             fmt::format("row {}: statType {} is not a member of StatTreeDataType", row.idx,
                                         static_cast<int32_t>(opt.statType)));
                // Choosing placeSpace shifts every saved deck half a cell, whatever the point.
                if (opt.statType == StatTreeDataType::placeSpace && opt.point != 1)
                    c.Report(statTreeT, {r, std::string("bonusStatDatas"), k, std::string("point")},
                             fmt::format("row {}: placeSpace gives {} columns, but choosing it moves the saved "
                                         "decks by one; only 1 keeps them in place",
                                         row.idx, opt.point));
            }
        }
    }

    // Reported only beside a loaded roster. There is no document for a missing file, so the path
    // is given directly and the template section below is skipped.
    if (unitsT.doc && !haveTemplates)
        c.ReportFile(path(kUnitTemplatesFile), "the file is missing, and every unit needs its template");
    if (templatesT.doc) {
        // Reading them already refused a template without an idx or with a second one.
        if (templates.empty())
            c.ReportFile(templatesT.doc->file(), "there are no unit templates, so every unit fights in melee with the defaults");
        // This direction finds templates without a unit; the loop further down goes over the
        // roster and finds units without a template.
        for (size_t i = 0; i < templates.size(); ++i)
            if (unitsT.doc && !rosterAt.count(templates[i].idx))
                c.Report(templatesT, {i, std::string("idx")},
                         fmt::format("template idx {} has no roster row", templates[i].idx));
        if (unitsT.doc) {
            std::map<int32_t, size_t> templateAt;
            for (size_t i = 0; i < templates.size(); ++i) templateAt.emplace(templates[i].idx, i);
            for (size_t i = 0; i < units.size(); ++i) {
                const BaseUnitData& u = units[i];
                // Lookups find the first row of an idx, so a repeated row is skipped here; its
                // duplicate idx was already reported, and checking it would blame the template for
                // a row that is not used.
                if (rosterAt[u.idx] != i) continue;
                auto at = templateAt.find(u.idx);
                // The problem is placed at the roster row, as there is no template row to point
                // at, and the fit check has nothing to compare.
                if (at == templateAt.end()) {
                    c.Report(unitsT, {i, std::string("idx")},
                             fmt::format("unit {} has no template in {}", u.idx, kUnitTemplatesFile));
                    continue;
                }
                CheckTemplateFitsUnit(c, templatesT, at->second, templates[at->second], u);
            }
        }
    }

    // Both counts matter: a file that failed to load raises no problem of its own, so the problem
    // count alone could be 0 for a broken folder.
    if (c.problems() == 0 && loadErrors == 0) {
        out << fmt::format("content OK: {} units, {} texts, {} stages, {} stat-tree rows", units.size(), texts.size(),
                           stages.lists.size(), statTree.lists.size());
        out << fmt::format(", {} unit templates", templates.size());
        out << "\n";
        return 0;
    }
    // The totals go to `err`, which leaves `out` with only the problem lines when the check fails.
    err << fmt::format("content check: {} problem(s), {} file(s) failed to load\n", c.problems(), loadErrors);
    return 1;
}
