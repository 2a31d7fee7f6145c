/*
 * Runs the content checker and the game's own loaders against the shipped content and against
 * temporary copies that a test has damaged, then compares exit codes, messages and file positions.
 * A broken case goes one way through the code: a ContentCopy duplicates the files, a lambda edits
 * the parsed JSON, the file is written back, and RunCheck captures what the checker prints. The
 * range tests take their work list from content_ranges::AllRanges(), so a range added there
 * without a document row or a spoiled example fails. Copies live in per-process folders that go
 * away with the object, while the content directory and the engine scene are shared state that
 * tests put back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unistd.h>

#include "data/content_check.h"
#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/content_paths.h"
#include "data/content_ranges.h"
#include "data/game_data_base.h"
#include "data/unit_template_data.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The macro has to expand to a string literal, because it is joined to "/content" at compile time.
const std::string kShipped = FL_SOURCE_DIR "/content";

// A code of 0 goes with a "content OK: " line in out, and 1 with problems. Violations of the
// content rules are expected in out, files that cannot be loaded in err.
struct CheckResult {
    int code;
    std::string out;
    std::string err;
};

// The check runs to its end before either stream is read, so both strings hold the complete
// output.
CheckResult RunCheck(const std::string& dir) {
    std::ostringstream out, err;
    int code = ContentCheck(dir, out, err);
    return {code, out.str(), err.str()};
}

// json::parse throws on malformed text and on a stream that could not be opened, so a bad path
// ends the test with an exception instead of yielding an empty value.
json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// Binary mode keeps line breaks exactly as given, which matters to tests that expect a certain
// line and column. An existing file is replaced and an absent one is created.
void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A copy of the shipped content in a fresh folder, for breaking one thing at a time.
class ContentCopy {
public:
    // The process id keeps test processes that run side by side out of each other's folder. Within
    // one process the same name gives the same folder, so two copies with one name must not be
    // alive together.
    explicit ContentCopy(const std::string& name)
        : dir_(fs::path(::testing::TempDir()) / ("fl_content_" + name + "_" + std::to_string(getpid()))) {
        // Clears what an aborted run may have left under the same name; copy_file below would
        // throw on a file that already exists.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A file that the shipped content lacks is skipped, so the copy lacks it as well and the
        // callers decide what that means.
        for (const char* file : {kUnitsFile, kLocalizationFile, kStagesFile, kStatTreeFile, kUnitTemplatesFile})
            if (fs::exists(fs::path(kShipped) / file)) fs::copy_file(fs::path(kShipped) / file, dir_ / file);
    }
    // Deleting here lets a loop build one copy after another under a single name. Pass the object
    // by reference, since a duplicate of it would delete the folder at the end of its own life.
    ~ContentCopy() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }
    fs::path file(const char* name) const { return dir_ / name; }
    json Read(const char* name) const { return ReadJson(file(name)); }
    // Rewrites the whole file with an indent of two, so positions no longer match the shipped
    // layout. Tests that check line and column write their text with WriteText instead.
    void Write(const char* name, const json& j) const { WriteText(file(name), j.dump(2)); }

private:
    fs::path dir_;
};

}  // namespace

TEST(ContentCheck, ShippedContentPasses) {
    CheckResult r = RunCheck(kShipped);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    // rfind with position 0 can match at the start alone, which makes this a starts-with test.
    EXPECT_EQ(r.out.rfind("content OK: ", 0), 0u) << r.out;
}

// Follows the game's order: read the assets, hand them to the database component, then call Load,
// which builds the unit and text tables that are examined below.
TEST(ContentCheck, ShippedContentLoadsIntoTheTables) {
    ContentAssets assets = LoadContentAssets(kShipped);
    auto* db = engine::GameObject::Create("GameDataBase")->AddComponent<GameDataBase>();
    AssignContent(*db, assets);
    db->Load();
    // Comparing the two shared pointers compares addresses, so an equal copy of the list would
    // fail here.
    EXPECT_EQ(db->stageDatas, assets.stageDatas) << "the stage list is shared, not copied";
    EXPECT_GE(db->GetLastStageNum(), 10);
    for (auto grade : {UnitGradeType::grade1, UnitGradeType::grade2, UnitGradeType::grade3, UnitGradeType::grade4})
        EXPECT_GE(db->GetTargetGradeUnitsAll(grade).size(), 3u) << ToString(grade);
    // The flags gather over the whole roster; different units may supply them. Each one proves
    // that a non-default looking enum value or number made it from the JSON into a typed row.
    bool supporter = false, magic = false, ranged = false, unlocksAt20 = false;
    for (const auto& u : db->unitDatas) {
        supporter |= u.unitType == UnitType::Supporter;
        magic |= u.damageType == UnitDamageType::Magic;
        ranged |= u.attackType == UnitDistanceType::Distance;
        unlocksAt20 |= u.availableHighestStage == 20;
    }
    EXPECT_TRUE(supporter && magic && ranged && unlocksAt20);
    EXPECT_EQ(db->FindLocalizationsText("식량", 10), "Provisions");
    // The database object was created in the current scene, so it has to be cleared away or the
    // next test would start with it still there.
    engine::Scene::Current().Clear();
}

// The campaign's roster: five kinds in each of the fourteen grades, every size, role, damage and
// reach among them, and every special stat carried by some kind.
TEST(ContentCheck, ShippedRosterFillsEveryGradeWithEveryKindOfSoldier) {
    // Reads the raw JSON and not the loaded tables, so the numbers below are those in the file:
    // grade 0 there is grade1 in the code, and 13 is grade14.
    json units = ReadJson(fs::path(kShipped) / kUnitsFile);
    std::map<int, int> perGrade;
    // Holds pairs of field name and value, so its size is the number of distinct values summed
    // over the four fields. Using the name as part of the pair keeps a 1 in unitType apart from a
    // 1 in damageType.
    std::set<std::pair<std::string, int>> kinds;
    std::set<std::string> specials;
    const char* const kSpecial[] = {"pushBack", "weight",   "stun",      "endure",     "slow",
                                    "weaponBreak", "hardness", "magicCoat", "penetrate", "meleeDodge",
                                    "projectileDodge", "accuracy", "support", "vampire", "hpRegen"};
    for (const auto& u : units) {
        ++perGrade[u["grade"].get<int>()];
        for (const char* k : {"scaleType", "unitType", "damageType", "attackType"}) kinds.emplace(k, u[k].get<int>());
        for (const char* k : kSpecial)
            if (u[k].get<int>() > 0) specials.insert(k);
        // Area and count are handled apart from the list because a value of 1 does not count as
        // special for them; they need 2 or more.
        if (u["area"].get<int>() >= 2) specials.insert("area");
        if (u["count"].get<int>() >= 2) specials.insert("count");
    }
    // Fourteen grades of five make 70. The total also catches a unit whose grade lies outside 0 to
    // 13, which the loop below would not look at.
    EXPECT_EQ(units.size(), 70u);
    for (int g = 0; g < 14; ++g) EXPECT_EQ(perGrade[g], 5) << "grade " << g + 1;
    // The four sizes follow the field order above: 4 values of scaleType, 3 of unitType, 2 of
    // damageType and 2 of attackType, 11 pairs in all.
    EXPECT_EQ(kinds.size(), 4u + 3u + 2u + 2u);
    // The array has 15 names, and area and count bring the expected set to 17.
    EXPECT_EQ(specials.size(), std::size(kSpecial) + 2);
}

// Applies one edit at a time to otherwise shipped content and looks for the matching sentence in
// the report. Many edits rely on facts of the shipped rows, such as unit 2 being ranged or unit 1
// costing 20, so changing those rows can call for changes here.
TEST(ContentCheck, EachBrokenInvariantIsReportedOnItsOwnLine) {
    // breakIt receives the root of the parsed file and edits it in place. expected is a fragment
    // of the report, which leaves out the path and position, and sometimes numbers that depend on
    // the shipped content.
    struct Case {
        const char* what;
        const char* file;
        std::function<void(json&)> breakIt;
        const char* expected;
    };
    // An edit may cause further violations beside the one named, because the test searches for its
    // fragment and does not compare the whole report. Appending a second copy of the first unit,
    // for instance, also makes its grade larger.
    const Case cases[] = {
        {"duplicate roster idx", kUnitsFile, [](json& j) { j.push_back(j[0]); },
         "unit idx 1 appears again; lookups only find the row at [0]"},
        {"roster idx 0", kUnitsFile, [](json& j) { j[1]["idx"] = 0; }, "unit idx 0 must be 1 or more"},
        {"grade beyond grade14", kUnitsFile, [](json& j) { j[0]["grade"] = 14; },
         "grade 14 is not a member of UnitGradeType"},
        {"unit name without text", kUnitsFile, [](json& j) { j[0]["name"] = "이름 없음"; },
         "name \"이름 없음\" has no row in localization.json"},
        {"nothing to place at stage 1", kUnitsFile,
         [](json& j) {
             // Raises units that open at stage 1 to stage 2 and leaves later ones alone: max(2, 1)
             // is 2, max(2, 20) is 20.
             for (auto& u : j) u["availableHighestStage"] = std::max(2, u["availableHighestStage"].get<int>());
         },
         "no unit is available at stage 1"},
        {"unit that never unlocks", kUnitsFile, [](json& j) { j[0]["availableHighestStage"] = 999; },
         "unlocks at stage 999, but the last stage is"},
        {"gap in stage numbers", kStagesFile, [](json& j) { j["lists"].erase(1); },
         "stage idx 3 where 2 is expected"},
        {"enemy without roster row", kStagesFile, [](json& j) { j["lists"][0]["enemyDatas"][0]["idx"] = 999; },
         "stage 1: enemy unit 999 has no roster row"},
        {"enemy on the area's right edge", kStagesFile,
         [](json& j) {
             // Must be a reference, since a copy of the stage would take the edit and leave the
             // file unchanged.
             auto& s = j["lists"][0];
             // The right edge lies at half the placeLevel, so a level of 6 puts it at x = 3.0. An
             // enemy exactly on that edge already counts as outside.
             s["enemyDatas"][0]["position"]["x"] = s["placeLevel"].get<int>() * 0.5;
         },
         "is outside its area"},
        {"enemy below the area", kStagesFile,
         [](json& j) { j["lists"][2]["enemyDatas"][0]["position"]["y"] = -0.25; }, "is outside its area"},
        {"stage without enemies", kStagesFile, [](json& j) { j["lists"][3]["enemyDatas"] = json::array(); },
         "stage 4 has no enemies"},
        {"row without alternatives", kStatTreeFile,
         [](json& j) { j["lists"][0]["bonusStatDatas"] = json::array(); }, "has no alternatives"},
        {"stat type in the unused gap", kStatTreeFile,
         [](json& j) { j["lists"][0]["bonusStatDatas"][0]["statType"] = 50; },
         "statType 50 is not a member of StatTreeDataType"},
        {"placeSpace of two columns", kStatTreeFile,
         [](json& j) { j["lists"][2]["bonusStatDatas"][0] = {{"statType", 100}, {"point", 2}}; },
         "row 3: placeSpace gives 2 columns"},
        {"duplicate stat-tree idx", kStatTreeFile, [](json& j) { j["lists"][1]["idx"] = j["lists"][0]["idx"]; },
         "appears again; lookups only find the row at [0]"},
        {"duplicate text key", kLocalizationFile, [](json& j) { j.push_back(j[0]); }, "appears again"},
        {"missing translation", kLocalizationFile, [](json& j) { j[0]["JP"] = ""; }, "has no JP text"},
        {"missing key the code uses", kLocalizationFile,
         [](json& j) {
             // size() is read again on each turn, so the loop stays in bounds after the erase. One
             // match is expected, as a repeated key is a violation of its own.
             for (size_t i = 0; i < j.size(); ++i)
                 if (j[i]["uid"] == "magicPower") j.erase(i);
         },
         "no row for the key \"magicPower\""},
        {"a grade beyond one roster page", kUnitsFile,
         [](json& j) {
             // Six units moved to grade 0 put at least six into grade1, one more than the five a
             // page shows.
             for (int n = 0; n < 6; ++n) j[n]["grade"] = 0;
         },
         "grade grade1 holds more than the 5 units a roster page shows"},
        {"missing Korean text", kLocalizationFile, [](json& j) { j[1]["KR"] = ""; }, "\"배치\" has no KR text"},
        {"unit without a template", kUnitTemplatesFile,
         [](json& j) {
             // Removes the whole template row, while the unit stays in the roster; the next case
             // keeps the row and takes out its projectile alone.
             for (size_t i = 0; i < j.size(); ++i)
                 if (j[i]["idx"] == 2) j.erase(i);
         },
         "unit 2 has no template in unit_templates.json"},
        {"ranged unit without a projectile", kUnitTemplatesFile,
         [](json& j) {
             for (auto& t : j)
                 if (t["idx"] == 2) t.erase("projectile");
         },
         "unit 2 attacks from a distance, but its template has no projectile"},
        {"melee unit with a projectile", kUnitTemplatesFile,
         [](json& j) {
             // The presence of a projectile object is what clashes with a melee unit, so one
             // plausible field in it is enough.
             for (auto& t : j)
                 if (t["idx"] == 1) t["projectile"] = {{"moveSpeed", 0.2}};
         },
         "unit 1 fights in melee, but its template throws a projectile"},
        {"explosion without an area", kUnitsFile,
         [](json& j) {
             // The damage is done in the roster but judged against the template: the unit keeps
             // its explosion and loses the area that the explosion needs.
             for (auto& u : j)
                 if (u["idx"] == 14) u["area"] = 0;
         },
         "unit 14: an explosion needs an area of 1 or more, the unit has 0"},
        {"ranged area without an explosion", kUnitsFile,
         [](json& j) {
             // The reverse of the case above: the area is there, but the unit's template has no
             // explosion to make use of it.
             for (auto& u : j)
                 if (u["idx"] == 2) u["area"] = 3;
         },
         "unit 2: area 3 reaches no one without an explosion"},
        {"an empty grade tab", kUnitsFile,
         [](json& j) {
             // Builds a new array of the units to keep, which avoids erasing from the array while
             // walking it. Grade 13 in the file is grade14 in the message.
             json kept = json::array();
             for (auto& u : j)
                 if (u["grade"] != 13) kept.push_back(u);
             j = kept;
         },
         "grade grade14 has no units, so its roster tab is empty"},
        {"a grade cheaper than the one below", kUnitsFile,
         [](json& j) {
             // Unit 6 gets the same cost as unit 1, not a lower one, which shows that a tie is
             // refused too: a grade must cost strictly more than the one below.
             for (auto& u : j)
                 if (u["idx"] == 6) u["cost"] = 20;
         },
         "unit 6: the cheapest of grade grade2 costs 20, no more than unit 1 of the grade below (20)"},
        {"a grade that opens before the one below", kUnitsFile,
         [](json& j) {
             // Unit 21 then opens grade5 at stage 3, while the grade below first opens at stage 17
             // with unit 17.
             for (auto& u : j)
                 if (u["idx"] == 21) u["availableHighestStage"] = 3;
         },
         "unit 21: grade grade5 opens at stage 3, before the grade below (unit 17, stage 17)"},
        {"template of an unknown unit", kUnitTemplatesFile,
         [](json& j) { j = json::array({json{{"idx", 1}}, json{{"idx", 999}}}); },
         "template idx 999 has no roster row"},
        {"no templates at all", kUnitTemplatesFile, [](json& j) { j = json::array(); },
         "there are no unit templates"},
    };
    // The copy is destroyed at the end of each turn, so every case starts from shipped content and
    // none inherits the damage of the one before.
    for (const Case& c : cases) {
        // Adds the case's description to failure messages, without which a failure in this loop
        // would not tell which row it came from.
        SCOPED_TRACE(c.what);
        ContentCopy copy("broken");
        // A file that is not in the copy starts as an empty array, so the edit still has something
        // to work on and the write creates the file.
        json j = fs::exists(copy.file(c.file)) ? copy.Read(c.file) : json::array();
        c.breakIt(j);
        copy.Write(c.file, j);
        CheckResult r = RunCheck(copy.dir());
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
        // A report with a violation must not also carry the success line, even when the other
        // files are fine.
        EXPECT_EQ(r.out.find("content OK"), std::string::npos);
    }
}

// Differs from the "no templates at all" case above, where the file exists and holds an empty
// array. Here the absence itself is the violation, and it is reported in out like other broken
// rules.
TEST(ContentCheck, EveryUnitNeedsTheTemplatesFile) {
    ContentCopy copy("no_templates");
    fs::remove(copy.file(kUnitTemplatesFile));
    CheckResult r = RunCheck(copy.dir());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("unit_templates.json: the file is missing, and every unit needs its template"),
              std::string::npos)
        << r.out;
}

TEST(ContentCheck, ViolationNamesFileLineAndColumn) {
    ContentCopy copy("place");
    WriteText(copy.file(kStagesFile), R"({"lists": [
  {"idx": 1, "enemyDatas": [{"idx": 1, "position": {"x": 0.25, "y": 0.25}}]},
  {"idx": 3, "enemyDatas": [{"idx": 1, "position": {"x": 0.25, "y": 9.75}}]}
]})");
    CheckResult r = RunCheck(copy.dir());
    EXPECT_EQ(r.code, 1);
    const std::string file = copy.file(kStagesFile).string();
    // The position points at the offending value, not at its key or the start of the row. The
    // expected number is 2 because the entry is second in the list.
    EXPECT_NE(r.out.find(file + ":3:11: stage idx 3 where 2 is expected"), std::string::npos) << r.out;
    // The enemy is named by its stage's own idx, 3, even though that stage is second in the list.
    // A problem with both coordinates points at the position object as a whole.
    EXPECT_NE(r.out.find(file + ":3:52: stage 3: enemy unit 1 at (0.25, 9.75) is outside its area"),
              std::string::npos)
        << r.out;
}

TEST(ContentCheck, FileThatDoesNotLoadIsAnErrorAndTheOthersAreStillChecked) {
    ContentCopy copy("malformed");
    WriteText(copy.file(kStatTreeFile), "{\"lists\": [\n  {\"idx\": 1,, }\n]}");
    // Two files fail in different ways in one run, so the checks below also show that the first
    // failure does not stop the reading of the others.
    fs::remove(copy.file(kUnitsFile));
    CheckResult r = RunCheck(copy.dir());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(copy.file(kStatTreeFile).string() + ":2:13: malformed JSON"), std::string::npos) << r.err;
    // A file that cannot be opened has no position, so the message follows the path directly.
    EXPECT_NE(r.err.find(copy.file(kUnitsFile).string() + ": cannot open file"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("content OK"), std::string::npos);
}

TEST(ContentPaths, DefaultsToTheRepositoryContentAndCanBeReplaced) {
    // The directory is state of the whole process, so it is remembered here and restored at the
    // end.
    const std::string before = ContentDir();
    EXPECT_EQ(before, kShipped);
    // The trailing slash is given on purpose: it must be dropped, or ContentPath would produce a
    // double slash.
    SetContentDir("/tmp/other/");
    EXPECT_EQ(ContentDir(), "/tmp/other");
    EXPECT_EQ(ContentPath(kUnitsFile), "/tmp/other/units.json");
    // Reached even when a check above fails, because EXPECT macros carry on where ASSERT macros
    // would leave the function. Later tests would otherwise inherit the replaced directory.
    SetContentDir(before);
}

TEST(ContentLoader, LoadErrorNamesTheFile) {
    ContentCopy copy("loader");
    WriteText(copy.file(kStagesFile), "{\"lists\": [{\"idx\": \"one\"}]}");
    try {
        LoadContentAssets(copy.dir());
        // FAIL records the failure and returns from the test; the handler below is for the
        // ContentError that the load is expected to throw.
        FAIL() << "loaded a broken stage list";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), copy.file(kStagesFile).string());
        EXPECT_EQ(e.line(), 1);
        EXPECT_EQ(e.column(), 20);
        EXPECT_EQ(e.problem(), "at lists[0].idx: expected an integer, found a string");
    }
}

// content/RANGES.md is the designers' copy of the table the game checks: the same values, the same
// ranges, in the same sections.
TEST(ContentRanges, TheDocumentBesideTheContentListsEveryRangeOfTheCode) {
    std::ifstream in(kShipped + "/RANGES.md");
    ASSERT_TRUE(in) << "content/RANGES.md is missing";
    // Maps section to range name to its minimum and maximum. A name listed twice in one section
    // keeps its last values.
    std::map<std::string, std::map<std::string, std::pair<double, double>>> doc;
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            section = line.substr(3);
            // Turns a heading such as "units.json" into "units", the form the code's table uses.
            // The length test comes first because size() - 5 would wrap around for shorter
            // headings.
            if (section.size() > 5 && section.compare(section.size() - 5, 5, ".json") == 0) section.resize(section.size() - 5);
            continue;
        }
        // Range rows are those whose first cell opens with a backtick. The header and the dashed
        // separator of a table do not, so they are passed over along with ordinary text.
        if (line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        // Dropping the leading bar makes the name the first cell. For example "| `grade` | 0 | 13
        // |" splits into a name, 0 and 13, with no empty cell before or after them.
        std::stringstream row(line.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|')) cells.push_back(cell);
        // Further columns, such as a remark, are allowed and ignored.
        ASSERT_GE(cells.size(), 3u) << line;
        auto trim = [](std::string s) {
            // In a blank cell nothing is found, so this erases the whole text. The next line then
            // gets npos + 1, which wraps to 0, and leaves the empty string as it is.
            s.erase(0, s.find_first_not_of(" `"));
            s.erase(s.find_last_not_of(" `") + 1);
            return s;
        };
        // std::stod throws on a cell that does not start with a number, so a limit that is left
        // blank ends the test.
        doc[section][trim(cells[0])] = {std::stod(trim(cells[1])), std::stod(trim(cells[2]))};
    }
    size_t inCode = 0;
    for (const content_ranges::NamedRange& r : content_ranges::AllRanges()) {
        ++inCode;
        auto table = doc.find(r.table);
        // Has to stop the test here, because the next statement goes through the iterator; the
        // same holds for the entry check below.
        ASSERT_NE(table, doc.end()) << "no section for " << r.table;
        auto entry = table->second.find(r.name);
        ASSERT_NE(entry, table->second.end()) << r.table << ": " << r.name << " is not documented";
        // Compared exactly, so the document must state the very limits of the code and not rounded
        // ones.
        EXPECT_EQ(entry->second.first, r.range.min) << r.table << ": " << r.name;
        EXPECT_EQ(entry->second.second, r.range.max) << r.table << ": " << r.name;
    }
    // The loop above finds ranges that the document lacks. The reverse is found by counting: once
    // all the code's ranges are present, a larger number of rows means the document has extra
    // ones.
    size_t documented = 0;
    for (const auto& [table, rows] : doc) documented += rows.size();
    EXPECT_EQ(documented, inCode) << "RANGES.md lists a range the code does not check";
}

namespace {

// A content copy with one value just outside its range, and what reading it must say.
struct OutOfRange {
    const char* file;
    // Gets the root of the parsed file. The adapters in OutOfRangeCases let a case work on a part
    // of it instead.
    std::function<void(json&)> spoil;
    // An owned string and not a pointer, since the messages for units are formatted at run time.
    std::string says;
};

// The type numbers used with it are those the expected messages name: 6 is power, 100 placeSpace,
// 101 provisionsMax and 106 placeableUnitMaxCount.
json Option(int type, int point) { return json{{"statType", type}, {"point", point}}; }

// Rows of one alternative each, numbered from 1.
json Rows(size_t count, const json& option) {
    // Starting from an explicit array makes a count of 0 give [] and not null.
    json rows = json::array();
    for (size_t i = 0; i < count; ++i)
        rows.push_back({{"idx", i + 1}, {"requiredHighestStageNum", 5}, {"bonusStatDatas", json::array({option})}});
    return rows;
}

// Builds one example per range, keyed "table/name" exactly as the test below composes it, so a
// renamed range needs its key renamed here. Unit ranges are generated from the table, while the
// other tables need a case written by hand.
std::map<std::string, OutOfRange> OutOfRangeCases() {
    std::map<std::string, OutOfRange> cases;
    for (const content_ranges::NamedRange& r : content_ranges::AllRanges()) {
        if (std::string(r.table) != "units") continue;
        std::string name = r.name;
        // One past the largest allowed value, so a maximum of 10000 gives 10001. The 64-bit type
        // leaves room for the addition when the limit is near the top of 32 bits.
        int64_t past = static_cast<int64_t>(r.range.max) + 1;
        // name and past are captured by value because the lambda runs long after this loop turn
        // has ended. It relies on a unit range having the same name as its JSON field.
        cases["units/" + name] = {kUnitsFile, [name, past](json& j) { j[0][name] = past; },
                                  fmt::format("{} {} is outside {} to {}", name, past, r.range.min, r.range.max)};
    }
    // Lets a case work on the stage array directly. f is captured by value, as the returned lambda
    // outlives the call.
    auto stage = [](std::function<void(json&)> f) { return [f](json& j) { f(j["lists"]); }; };
    cases["stages/stages"] = {kStagesFile, stage([](json& l) {
                                  // A copy is needed, since the array it comes from is emptied two
                                  // lines further on. Cutting it down to one enemy keeps the file
                                  // with 10001 stages small.
                                  json first = l[0];
                                  first["enemyDatas"] = json::array({first["enemyDatas"][0]});
                                  l = json::array();
                                  // Numbering from 1 without gaps avoids a separate complaint
                                  // about the order for each stage.
                                  for (int i = 1; i <= 10001; ++i) {
                                      first["idx"] = i;
                                      l.push_back(first);
                                  }
                              }),
                              "10001 stages are more than 10000"};
    cases["stages/idx"] = {kStagesFile, stage([](json& l) { l[0]["idx"] = 0; }), "idx 0 is outside 1 to 10000"};
    cases["stages/placeLevel"] = {kStagesFile, stage([](json& l) { l[0]["placeLevel"] = 101; }),
                                  "placeLevel 101 is outside 1 to 100"};
    cases["stages/enemies per stage"] = {kStagesFile, stage([](json& l) {
                                             // Taken by value: pushing to the same array can move
                                             // its elements, which would leave a reference
                                             // dangling.
                                             json e = l[0]["enemyDatas"][0];
                                             // The copies come on top of the enemies the stage
                                             // already has, so the total depends on the content.
                                             // The expected text therefore begins after the
                                             // number.
                                             for (int i = 0; i < 1001; ++i) l[0]["enemyDatas"].push_back(e);
                                         }),
                                         "enemies are more than 1000"};
    // Unwraps the rows in the same way as stage, as both files keep them under "lists".
    auto tree = [](std::function<void(json&)> f) { return [f](json& j) { f(j["lists"]); }; };
    cases["stattree/rows"] = {kStatTreeFile, tree([](json& l) { l = Rows(1001, Option(6, 1)); }), "1001 rows are more than 1000"};
    cases["stattree/idx"] = {kStatTreeFile, tree([](json& l) { l[0]["idx"] = 0; }), "idx 0 is outside 1 to 100000"};
    cases["stattree/requiredHighestStageNum"] = {kStatTreeFile, tree([](json& l) { l[0]["requiredHighestStageNum"] = 0; }),
                                                 "requiredHighestStageNum 0 is outside 1 to 10000"};
    cases["stattree/alternatives per row"] = {kStatTreeFile, tree([](json& l) {
                                                  // The alternatives are replaced and not added to, so
                                                  // the count in the message is exactly 11.
                                                  l[0]["bonusStatDatas"] = json::array();
                                                  for (int i = 0; i < 11; ++i) l[0]["bonusStatDatas"].push_back(Option(6, 1));
                                              }),
                                              "11 alternatives are more than 10"};
    cases["stattree/point of a unit stat bonus"] = {kStatTreeFile, tree([](json& l) { l[0]["bonusStatDatas"][0] = Option(6, 101); }),
                                                    "point 101 is outside 0 to 100 of power"};
    cases["stattree/point of placeSpace"] = {kStatTreeFile, tree([](json& l) { l[0]["bonusStatDatas"][0] = Option(100, 6); }),
                                             "point 6 is outside 0 to 5 of placeSpace"};
    cases["stattree/point of provisionsMax"] = {kStatTreeFile,
                                                tree([](json& l) { l[0]["bonusStatDatas"][0] = Option(101, 100001); }),
                                                "point 100001 is outside 0 to 100000 of provisionsMax"};
    cases["stattree/point of placeableUnitMaxCount"] = {kStatTreeFile,
                                                        tree([](json& l) { l[0]["bonusStatDatas"][0] = Option(106, 101); }),
                                                        "point 101 is outside 0 to 100 of placeableUnitMaxCount"};
    // Each row gives 5, which is allowed for a single point value, so it is the sum that breaks
    // the limit: 5 rows of 5 make 25 against 23.
    cases["stattree/total placeSpace"] = {kStatTreeFile, tree([](json& l) { l = Rows(5, Option(100, 5)); }),
                                          "the largest placeSpace the rows can add together is 25, more than 23"};
    // Ten rows of 100000 would land exactly on the limit of 1000000; the eleventh takes the sum to
    // 1100000.
    cases["stattree/total provisionsMax"] = {kStatTreeFile, tree([](json& l) { l = Rows(11, Option(101, 100000)); }),
                                             "the largest provisionsMax the rows can add together is 1100000, more than 1000000"};
    // Eleven rows of 100, each at the largest allowed point, add up to 1100.
    cases["stattree/total placeableUnitMaxCount"] = {kStatTreeFile, tree([](json& l) { l = Rows(11, Option(106, 100)); }),
                                                     "the largest placeableUnitMaxCount the rows can add together is 1100"};
    auto first = [](std::function<void(json&)> f) { return [f](json& j) { f(j[0]); }; };
    // Applies the edit to the first template that has a projectile and then stops. If there were
    // none, the file would stay as it was and the test would fail for want of a message.
    auto ranged = [](std::function<void(json&)> f) {
        return [f](json& j) {
            for (auto& t : j)
                if (t.contains("projectile")) return f(t);
        };
    };
    cases["unit_templates/idx"] = {kUnitTemplatesFile, first([](json& t) { t["idx"] = 100001; }), "idx: must be at most 100000, found 100001"};
    // The end frame moves along to 600, its own largest value, so that it does not lie before the
    // throw frame and the throw frame is the one value over its limit.
    cases["unit_templates/attackThrowDamageFrame"] = {kUnitTemplatesFile, first([](json& t) {
                                                          t["attackThrowDamageFrame"] = 600;
                                                          t["attackEndFrame"] = 600;
                                                      }),
                                                      "attackThrowDamageFrame: must be at most 599, found 600"};
    cases["unit_templates/attackEndFrame"] = {kUnitTemplatesFile, first([](json& t) { t["attackEndFrame"] = 601; }),
                                              "attackEndFrame: must be at most 600, found 601"};
    cases["unit_templates/dieEndFrame"] = {kUnitTemplatesFile, first([](json& t) { t["dieEndFrame"] = 601; }),
                                           "dieEndFrame: must be at most 600, found 601"};
    // Goes through ranged because the field exists only inside a projectile; adding one to the
    // first template could give it to a melee unit.
    cases["unit_templates/projectile.moveSpeed"] = {kUnitTemplatesFile, ranged([](json& t) { t["projectile"]["moveSpeed"] = 11; }),
                                                    "projectile.moveSpeed: must be at most 10, found 11"};
    // One range covers both coordinates, and this case tries the lower bound on y: -6 against -5.
    // The x of 0 is within range.
    cases["unit_templates/projectile.spawnOffset.x, .y"] = {
        kUnitTemplatesFile, ranged([](json& t) { t["projectile"]["spawnOffset"] = {{"x", 0}, {"y", -6}}; }),
        "projectile.spawnOffset.y: must be at least -5, found -6"};
    cases["unit_templates/explosion.attackEndFrame"] = {
        kUnitTemplatesFile, ranged([](json& t) { t["projectile"]["explosion"] = {{"attackEndFrame", 601}}; }),
        "explosion.attackEndFrame: must be at most 600, found 601"};
    // The y of 1 stays within range, so the message has to name x.
    cases["unit_templates/size.x, .y"] = {kUnitTemplatesFile, first([](json& t) { t["size"] = {{"x", 21}, {"y", 1}}; }),
                                          "size.x: must be at most 20, found 21"};
    cases["unit_templates/sortingOrder"] = {kUnitTemplatesFile, first([](json& t) { t["sortingOrder"] = 10001; }),
                                            "sortingOrder: must be at most 10000, found 10001"};
    // Replaces the template's animations with a single one, so the frame rate of 241 is the one
    // under test whatever the shipped template contains.
    cases["unit_templates/animation fps"] = {kUnitTemplatesFile, first([](json& t) {
                                                 t["animations"] = {{"Idle", {{"frames", {"a"}}, {"fps", 241}}}};
                                             }),
                                             "fps: must be at most 240, found 241"};
    return cases;
}

// The game's own loading of one file of a content folder; throws ContentError.
void LoadLikeTheGame(const ContentCopy& copy, const char* file) {
    // Converted to std::string so that the comparison below is between texts and not between
    // pointers.
    std::string f = file;
    if (f == kUnitTemplatesFile) {
        // Templates are read by a parser of their own and not through GameDataBase. The path is
        // passed along with the text so that an error can name the file.
        ParseUnitTemplates(ReadTextAsset(copy.file(file).string()).text, copy.file(file).string());
        return;
    }
    ContentAssets assets = LoadContentAssets(copy.dir());  // the stage list and the stat tree
    // A plain local object, outside the scene; it lasts no longer than this call.
    GameDataBase db;
    AssignContent(db, assets);
    db.Load();  // the roster
}

}  // namespace

// Each range of the table is one case: the value just past it is refused when the game loads and
// reported by content check, at its place.
TEST(ContentRanges, EveryRangeIsCheckedAtLoadAndByContentCheck) {
    // Built once and looked up by key, while the loop runs over the code's table. That direction
    // makes a range without a case fail, which a loop over the cases would not notice.
    std::map<std::string, OutOfRange> cases = OutOfRangeCases();
    for (const content_ranges::NamedRange& r : content_ranges::AllRanges()) {
        std::string key = std::string(r.table) + "/" + r.name;
        SCOPED_TRACE(key);
        auto c = cases.find(key);
        ASSERT_NE(c, cases.end()) << "no case for this range";
        ContentCopy copy("range");
        json j = copy.Read(c->second.file);
        // Edits the map's own lambda target, the parsed JSON, before it is written; the case
        // itself is not changed and could be used again.
        c->second.spoil(j);
        copy.Write(c->second.file, j);

        CheckResult r2 = RunCheck(copy.dir());
        EXPECT_EQ(r2.code, 1);
        // The colon ends the file name, so a longer name that begins the same way does not match.
        const std::string path = copy.file(c->second.file).string() + ":";
        bool found = false;
        // A value may be refused while the file is read, which is reported in err, or by a later
        // check, reported in out. Both count here.
        std::istringstream lines(r2.out + r2.err);
        for (std::string line; std::getline(lines, line);)
            found |= line.rfind(path, 0) == 0 && line.find(c->second.says) != std::string::npos;
        EXPECT_TRUE(found) << "content check said:\n" << r2.out << r2.err;

        try {
            LoadLikeTheGame(copy, c->second.file);
            // ADD_FAILURE records the problem and goes on, so the remaining ranges are still
            // tried, where FAIL would end the test.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            // The error has to come from the file that was spoiled, not from another one that the
            // same load reads. An exception of another type is not caught and fails the test.
            EXPECT_EQ(e.file(), copy.file(c->second.file).string());
            EXPECT_NE(std::string(e.what()).find(c->second.says), std::string::npos) << e.what();
        }
    }
}

TEST(ContentRanges, AStatWithItsLargestBonusMustStayInRange) {
    ContentCopy copy("bonus");
    json units = copy.Read(kUnitsFile);
    // Within the limit of 10000 by itself, so the unit is refused only because of the tree: 9950 +
    // 2 × 30 = 10010.
    units[0]["vitality"] = 9950;
    copy.Write(kUnitsFile, units);
    json tree = copy.Read(kStatTreeFile);
    tree["lists"] = Rows(2, Option(7, 30));  // vitality +30 twice
    copy.Write(kStatTreeFile, tree);
    CheckResult r = RunCheck(copy.dir());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("unit 1: vitality 9950 with the largest bonus the stat tree can add (60) is 10010, more than 10000"),
              std::string::npos)
        << r.out;
    // Passing the units file selects the branch that loads both the stat tree and the roster,
    // which are needed together to see this problem.
    EXPECT_THROW(LoadLikeTheGame(copy, kUnitsFile), ContentError);
}

// Only the bonus kinds that apply to a unit count: the tree's power for magic units does not
// reach a physical one, nor its range for ranged units a melee one. Problems come unit by unit.
TEST(ContentRanges, AUnitsLargestBonusCountsTheKindsThatApplyToIt) {
    using T = StatTreeDataType;
    // Sets just the fields that matter to the bonus check; the others keep the defaults of
    // BaseUnitData.
    auto unit = [](int32_t idx, UnitDamageType damage, UnitDistanceType distance, int32_t power, int32_t range) {
        BaseUnitData u;
        u.idx = idx;
        u.damageType = damage;
        u.attackType = distance;
        u.power = power;
        u.range = range;
        return u;
    };
    // Gives every option a row of its own, numbered from 1, so their points can be added together
    // and do not compete as alternatives of one row.
    auto tree = [](std::vector<StatData> options) {
        StatTreeDataList t;
        for (size_t i = 0; i < options.size(); ++i) t.lists.push_back({static_cast<int32_t>(i + 1), 5, {options[i]}});
        return t;
    };
    const auto P = UnitDamageType::Physics, M = UnitDamageType::Magic;
    const auto Melee = UnitDistanceType::Melee, Far = UnitDistanceType::Distance;
    // An empty problems list means the roster must pass. In the third case power 5 and
    // physicsPower 6 apply to the physical unit and magicPower does not, so 9990 + 11 = 10001 is
    // refused; the same tree on 9980 gives 9991 and passes. Where a unit breaks both limits, range
    // is expected before power.
    const struct {
        std::vector<BaseUnitData> units;
        StatTreeDataList tree;
        std::vector<std::string> problems;
    } cases[] = {
        {{unit(1, P, Melee, 9990, 0)}, tree({{T::magicPower, 50}}), {}},
        {{unit(1, M, Melee, 9990, 0)}, tree({{T::magicPower, 50}}),
         {"unit 1: power 9990 with the largest bonus the stat tree can add (50) is 10040, more than 10000"}},
        {{unit(1, P, Melee, 9990, 0)}, tree({{T::magicPower, 50}, {T::power, 5}, {T::physicsPower, 6}}),
         {"unit 1: power 9990 with the largest bonus the stat tree can add (11) is 10001, more than 10000"}},
        {{unit(1, P, Melee, 9980, 0)}, tree({{T::magicPower, 50}, {T::power, 5}, {T::physicsPower, 6}}), {}},
        {{unit(1, P, Melee, 10001, 0)}, tree({{T::power, 5}}), {}},  // out of range alone: CheckRoster's
        {{unit(1, P, Melee, 0, 99), unit(2, P, Far, 0, 99)}, tree({{T::distanceUnitTypeRange, 2}}),
         {"unit 2: range 99 with the largest bonus the stat tree can add (2) is 101, more than 100"}},
        {{unit(3, M, Far, 9999, 99), unit(4, M, Far, 9999, 99)},
         tree({{T::distanceUnitTypeRange, 2}, {T::magicPower, 2}}),
         {"unit 3: range 99 with the largest bonus the stat tree can add (2) is 101, more than 100",
          "unit 3: power 9999 with the largest bonus the stat tree can add (2) is 10001, more than 10000",
          "unit 4: range 99 with the largest bonus the stat tree can add (2) is 101, more than 100",
          "unit 4: power 9999 with the largest bonus the stat tree can add (2) is 10001, more than 10000"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        // Collects the texts in the order they are reported and ignores the path steps, so the
        // comparison below checks number, wording and order at once.
        content_ranges::CheckRosterWithBonuses(c.units, c.tree, [&](const std::vector<JsonPathStep>&, const std::string& p) {
            problems.push_back(p);
        });
        // The guard is needed because taking the first element of an empty expected list would be
        // undefined.
        EXPECT_EQ(problems, c.problems) << (c.problems.empty() ? "" : c.problems[0]);
    }
}
