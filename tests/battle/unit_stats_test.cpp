// Stat derivation of InitUnit: the worked values, in process and through `frontline unit-stats`,
// the stat-tree bonuses of allies, and what InitUnit sets up for the battle.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "unit_scene.h"
#include "battle/unit_stats_cli.h"
#include "data/content_loader.h"
#include "data/json_record.h"

namespace {

// Checks the numbers a unit fights with once InitUnit has run, starting from a table of roster
// inputs and expected results. CaseRows turns the table into roster rows; one test spawns them in
// process, another writes them to a ContentDir and reads the built binary's JSON. The remaining
// tests use the UnitScene fixture for stat-tree bonuses by side, the command's choices file and
// errors, the cached damage, and the state of a fresh unit. Rows, tree and choices must be in
// place before InitAll, which derives the stats.
struct StatCase {
    int power, vitality, cost, grade;
    UnitScaleType scale;
    int attackSpeedStat, moveSpeedStat, hpRegenStat;
    int damage, maxHp;
    // Both speeds rise in a straight line with their stat points: attack speed is 0.7 + 0.3 per
    // point, so 5 points give 2.2; walking is 0.4 + 0.15 per point, so 3 points give 0.85.
    float attackSpeed, moveSpeed;
    int hpRegen;
};

// The worked values: damage, hit points, the two speeds for stat points 0 to 5, regeneration.
const StatCase kCases[] = {
    {0, 0, 0, 0, UnitScaleType::Small, 0, 0, 0, 15, 50, 0.7f, 0.4f, 0},
    {1, 1, 1, 0, UnitScaleType::Small, 1, 1, 0, 17, 59, 1.0f, 0.55f, 0},
    {5, 5, 3, 2, UnitScaleType::Middle, 2, 2, 0, 31, 147, 1.3f, 0.7f, 0},
    {10, 10, 10, 13, UnitScaleType::Big, 3, 3, 0, 110, 660, 1.6f, 0.85f, 0},
    {10, 10, 10, 13, UnitScaleType::Giant, 4, 4, 0, 110, 367, 1.9f, 1.0f, 0},
    {0, 0, 10, 0, UnitScaleType::Small, 5, 5, 1, 30, 100, 2.2f, 1.15f, 2},   // maxHp 100, 1 point: 2.5 -> 2
    {0, 0, 90, 0, UnitScaleType::Small, 0, 0, 3, 150, 500, 0.7f, 0.4f, 37},  // maxHp 500, 3 points: 37.5 -> 37
};

// Numbers the rows from 1 in table order, so kCases[i] becomes the unit with idx i + 1. Both
// worked-value tests rely on that offset.
std::vector<BaseUnitData> CaseRows() {
    std::vector<BaseUnitData> rows;
    int idx = 1;
    for (const StatCase& c : kCases) {
        BaseUnitData row;
        row.idx = idx++;
        row.power = c.power;
        row.vitality = c.vitality;
        row.cost = c.cost;
        row.grade = static_cast<UnitGradeType>(c.grade);
        row.scaleType = c.scale;
        row.attackSpeed = c.attackSpeedStat;
        row.moveSpeed = c.moveSpeedStat;
        row.hpRegen = c.hpRegenStat;
        rows.push_back(row);
    }
    return rows;
}

std::string CaseName(size_t i) { return "case " + std::to_string(i + 1); }

}  // namespace

class UnitStatsTest : public UnitScene {};

TEST_F(UnitStatsTest, WorkedValuesInProcess) {
    Build(CaseRows());
    std::vector<BaseUnit*> units;
    // Spawned as enemies, since allies would also take stat-tree bonuses and the table holds bare
    // values. No frame is run, so sharing one spot does not matter.
    for (size_t i = 0; i < std::size(kCases); ++i) units.push_back(Spawn(static_cast<int>(i + 1), 20, 20, false));
    InitAll();
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const StatCase& c = kCases[i];
        const BaseUnit* u = units[i];
        EXPECT_EQ(u->damage, c.damage) << CaseName(i);
        EXPECT_EQ(u->maxHp, c.maxHp) << CaseName(i);
        EXPECT_EQ(u->hp, c.maxHp) << CaseName(i);
        EXPECT_FLOAT_EQ(u->attackSpeed, c.attackSpeed) << CaseName(i);
        EXPECT_FLOAT_EQ(u->moveSpeed, c.moveSpeed) << CaseName(i);
        EXPECT_EQ(u->hpRegen, c.hpRegen) << CaseName(i);
        // InitUnit has already computed the damage, so the flag is down and CalculateDamage can
        // return the stored value.
        EXPECT_FALSE(u->isDirtyDamage) << CaseName(i);
    }
}

namespace {

// Runs the command through the shell and returns its standard output; error output is missing
// unless the command redirects it. exitCode is -1 when the pipe cannot be opened or the shell did
// not exit normally.
std::string RunCapture(const std::string& command, int& exitCode) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        exitCode = -1;
        return output;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
    // pclose waits for the child and returns a wait status, which has to be decoded to get the
    // exit code. The output is read to its end first, so the child is not cut off while writing.
    int status = ::pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// A content folder holding only the given roster.
class ContentDir {
public:
    // The folder name depends on the process id alone, so a process can hold one ContentDir at a
    // time: a second would overwrite the files of the first, and whichever is destroyed first
    // would delete them for both.
    explicit ContentDir(const std::vector<BaseUnitData>& rows, const std::string& statTree = R"({"lists":[]})") {
        dir_ = std::filesystem::temp_directory_path() / ("frontline-unit-stats-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        Write("units.json", WriteJsonValue(rows).dump());
        Write("localization.json", "[]");
        Write("stages.json", R"({"lists":[]})");
        Write("stattree.json", statTree);
        // Ranged rows throw a projectile, so their templates must have one.
        nlohmann::json templates = nlohmann::json::array();
        // Melee rows are left out and fall back to the defaults. For BonusRows the array gets one
        // entry, idx 2 with an empty projectile object.
        for (const BaseUnitData& row : rows)
            if (row.attackType == UnitDistanceType::Distance) templates.push_back({{"idx", row.idx}, {"projectile", nlohmann::json::object()}});
        Write("unit_templates.json", templates.dump());
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~ContentDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before a command opens the file. An existing file is replaced, which lets a test rewrite
    // choices.json in a loop.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
    std::string path() const { return dir_.string(); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

// Error output is merged in, so the help text is found on either stream. Exit code 0 alone is not
// enough; the text must also name the --idx option.
bool BinaryHasUnitStats() {
    int code = 0;
    std::string help = RunCapture(std::string(FL_BINARY) + " unit-stats --help 2>&1", code);
    return code == 0 && help.find("--idx") != std::string::npos;
}

}  // namespace

TEST(UnitStatsBinary, WorkedValuesThroughTheCommand) {
    if (!BinaryHasUnitStats()) GTEST_SKIP() << "frontline has no unit-stats subcommand yet";
    ContentDir content(CaseRows());
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const StatCase& c = kCases[i];
        int code = 0;
        // The path is quoted for the shell. Error output is not merged here, since anything
        // besides the JSON would break the parse below.
        std::string out = RunCapture(std::string(FL_BINARY) + " unit-stats --content '" + content.path() +
                                         "' --idx " + std::to_string(i + 1) + " --enemy",
                                     code);
        ASSERT_EQ(code, 0) << CaseName(i) << ": " << out;
        auto j = nlohmann::json::parse(out);
        EXPECT_EQ(j["damage"], c.damage) << CaseName(i);
        EXPECT_EQ(j["maxHp"], c.maxHp) << CaseName(i);
        EXPECT_EQ(j["hp"], c.maxHp) << CaseName(i);
        EXPECT_FLOAT_EQ(j["attackSpeed"].get<float>(), c.attackSpeed) << CaseName(i);
        EXPECT_FLOAT_EQ(j["moveSpeed"].get<float>(), c.moveSpeed) << CaseName(i);
        EXPECT_EQ(j["hpRegen"], c.hpRegen) << CaseName(i);
        EXPECT_EQ(j["unitData"]["idx"], i + 1) << CaseName(i);
    }
}

namespace {

// power +2 | range of ranged units +3 | walking of melee units +2 | magic power +5 |
// physical power +7 | cost +50 (applied to nobody) | count +1
const char* kBonusTree = R"({"lists":[
  {"idx":1,"requiredHighestStageNum":1,"bonusStatDatas":[{"statType":6,"point":2},{"statType":7,"point":1}]},
  {"idx":2,"requiredHighestStageNum":1,"bonusStatDatas":[{"statType":103,"point":3}]},
  {"idx":3,"requiredHighestStageNum":1,"bonusStatDatas":[{"statType":102,"point":2}]},
  {"idx":4,"requiredHighestStageNum":1,"bonusStatDatas":[{"statType":105,"point":5}]},
  {"idx":5,"requiredHighestStageNum":1,"bonusStatDatas":[{"statType":104,"point":7}]},
  {"idx":6,"requiredHighestStageNum":1,"bonusStatDatas":[{"statType":0,"point":50}]},
  {"idx":7,"requiredHighestStageNum":1,"bonusStatDatas":[{"statType":3,"point":1}]}]})";

// The rows differ in idx, attack kind, damage kind and range, so a bonus that reaches just one of
// them can be traced to its kind.
std::vector<BaseUnitData> BonusRows() {
    BaseUnitData melee;
    melee.idx = 1;
    melee.power = 1;
    melee.range = 1;
    melee.moveSpeed = 1;
    melee.count = 1;
    melee.cost = 10;
    BaseUnitData mage = melee;
    mage.idx = 2;
    mage.attackType = UnitDistanceType::Distance;
    mage.damageType = UnitDamageType::Magic;
    mage.range = 6;
    return {melee, mage};
}

}  // namespace

TEST_F(UnitStatsTest, AlliesGetTheStatTreeBonusesAndEnemiesTheBareRow) {
    Build(BonusRows());
    *db->statTreeDatas = ParseStatTreeDataList(kBonusTree, "tree");
    // Takes the first option in the seven rows; the second one of row 1, statType 7, stays
    // unchosen. This comes before InitAll because that is where allies take their bonuses.
    for (int row = 1; row <= 7; ++row) UserBattleDataBase::Inst().SetStatTreeContent(row, 1);
    BaseUnit* meleeAlly = Spawn(1, 16, 20, true);
    BaseUnit* mageAlly = Spawn(2, 16, 20.5f, true);
    BaseUnit* meleeEnemy = Spawn(1, 25, 20, false);
    BaseUnit* mageEnemy = Spawn(2, 25, 20.5f, false);
    InitAll();

    // A physical melee ally: power +2 +7, walking +2, range untouched, count +1, cost untouched.
    EXPECT_EQ(meleeAlly->unitData.power, 1 + 2 + 7);
    EXPECT_EQ(meleeAlly->unitData.moveSpeed, 1 + 2);
    EXPECT_EQ(meleeAlly->unitData.range, 1);
    EXPECT_EQ(meleeAlly->unitData.count, 2);
    // If the chosen +50 reached the cost, it would be 60 and the damage 27 + 2.7 * 60 = 189
    // instead of the 54 checked below.
    EXPECT_EQ(meleeAlly->unitData.cost, 10);
    EXPECT_EQ(meleeAlly->unitData.vitality, 0);
    // A magical ranged ally: power +2 +5, range +3, walking untouched.
    EXPECT_EQ(mageAlly->unitData.power, 1 + 2 + 5);
    EXPECT_EQ(mageAlly->unitData.range, 6 + 3);
    EXPECT_EQ(mageAlly->unitData.moveSpeed, 1);
    // Enemies of the same rows keep the roster's numbers.
    EXPECT_EQ(meleeEnemy->unitData.power, 1);
    EXPECT_EQ(meleeEnemy->unitData.moveSpeed, 1);
    EXPECT_EQ(meleeEnemy->unitData.count, 1);
    EXPECT_EQ(mageEnemy->unitData.power, 1);
    EXPECT_EQ(mageEnemy->unitData.range, 6);
    // Derived stats follow: damage of power 10, cost 10 is trunc((27 + 2.7 * 10)) = 54.
    EXPECT_EQ(meleeAlly->damage, 54);
    EXPECT_EQ(meleeEnemy->damage, 32);  // 16.2 + 1.62 * 10 = 32.4
    EXPECT_FLOAT_EQ(meleeAlly->moveSpeed, 0.85f);
    // The roster rows themselves are never changed.
    EXPECT_EQ(db->FindUnitDataOfIdx(1)->power, 1);
}

TEST_F(UnitStatsTest, StatChoicesThroughTheCommandAndTheStoreIsLeftAlone) {
    ContentDir content(BonusRows(), kBonusTree);
    // Pairs of row and option, with options counted from 1 and 0 for none. The expected power of
    // 10 is the row's 1 plus 2 from tree row 1 and 7 from tree row 5.
    content.Write("choices.json", "[[1, 1], [2, 1], [3, 0], [5, 1]]");
    std::ostringstream out, err;
    // The engine of this fixture is running: the command uses it and clears its scene.
    ASSERT_EQ(UnitStatsCommand(content.path(), 1, false, content.file("choices.json"), out, err), 0) << err.str();
    auto ally = nlohmann::json::parse(out.str());
    EXPECT_EQ(ally["unitData"]["power"], 1 + 2 + 7);
    EXPECT_EQ(ally["unitData"]["moveSpeed"], 1);  // row 3 is chosen with 0: nothing
    EXPECT_EQ(ally["damage"], 54);

    std::ostringstream enemyOut;
    // The same choices with the enemy flag set: the file is accepted, but the power stays at the
    // row's 1.
    ASSERT_EQ(UnitStatsCommand(content.path(), 1, true, content.file("choices.json"), enemyOut, err), 0);
    EXPECT_EQ(nlohmann::json::parse(enemyOut.str())["unitData"]["power"], 1);

    // This test's own store never saw a battle record.
    EXPECT_FALSE(engine::KvStore::Current().HasKey("UserBattleDataBase"));
}

// Line and column count from 1 and point at the offending value: in [[1, 1], [9, 1]] the 9 is
// character 11. Text that ends too early is reported one past its end, so eight characters give
// column 9. Paths such as [1][0] count from 0.
TEST_F(UnitStatsTest, CommandErrorsNameTheFileAndPlace) {
    ContentDir content(BonusRows(), kBonusTree);
    struct Bad {
        const char* choices;
        const char* expected;
    } cases[] = {
        {"[[1, 1], [9, 1]]", "choices.json:1:11: at [1][0]: no stat-tree row with idx 9"},
        {"[[1, 3]]", "choices.json:1:6: at [0][1]: row 1 has options 1 to 2 (0: none), found 3"},
        {"[[1]]", "choices.json:1:2: at [0]: expected a [row, position] pair, found an array"},
        {"{\"1\": 1}", "choices.json:1:1: expected an array of [row, position] pairs, found an object"},
        {"[[1, 1],", "choices.json:1:9: malformed JSON"},
    };
    for (const Bad& bad : cases) {
        content.Write("choices.json", bad.choices);
        std::ostringstream out, err;
        EXPECT_EQ(UnitStatsCommand(content.path(), 1, false, content.file("choices.json"), out, err), 1);
        // A substring search, because the command is given a full path and its folder name changes
        // with the process id.
        EXPECT_NE(err.str().find(bad.expected), std::string::npos) << bad.choices << " -> " << err.str();
        EXPECT_TRUE(out.str().empty());
    }
    std::ostringstream out, err;
    EXPECT_EQ(UnitStatsCommand(content.path(), 42, false, "", out, err), 1);
    EXPECT_NE(err.str().find("no unit with idx 42 in " + content.file("units.json")), std::string::npos) << err.str();
}

// Code that changes wbPower must also set isDirtyDamage, otherwise CalculateDamage keeps returning
// the stored number: here 15 survives the new factor until the flag is raised. Recalculating
// lowers the flag again.
TEST_F(UnitStatsTest, DamageIsCachedUntilMarkedDirty) {
    Build({Row(1)});
    BaseUnit* u = Spawn(1, 16, 20, true);
    InitAll();
    EXPECT_EQ(u->CalculateDamage(), 15);
    u->wbPower = 0.5f;
    EXPECT_EQ(u->CalculateDamage(), 15);
    u->isDirtyDamage = true;
    EXPECT_EQ(u->CalculateDamage(), 7);  // trunc(0.5 * 15)
    EXPECT_FALSE(u->isDirtyDamage);
}

TEST_F(UnitStatsTest, InitUnitSetsUpSidesListsFacingAndLimits) {
    BaseUnitData healer = Row(2);
    healer.unitType = UnitType::Supporter;
    // Row 1 has a template entry and the healer has none, so the checks below see both a set
    // attackEndFrame of 15 and the default of 12.
    Build({Row(1), healer}, {[] {
              UnitTemplateData t;
              t.idx = 1;
              t.attackEndFrame = 15;
              t.attackThrowDamageFrame = 4;
              return t;
          }()});
    // Differs from the 33 of SetUp, so the limit checked below must have been read from the camera
    // during InitUnit.
    camera->maxX = 31.5f;
    BaseUnit* ally = Spawn(1, 16, 20, true);
    BaseUnit* allyHealer = Spawn(2, 15.5f, 20, true);
    BaseUnit* enemy = Spawn(1, 25, 19, false);
    BaseUnit* enemyHealer = Spawn(2, 26, 19, false);
    // A leftover target, planted to show that InitUnit empties the list.
    ally->curTargetList.push_back(enemy);
    InitAll();

    EXPECT_EQ(view->allyListTrans, (std::vector<engine::GameObject*>{ally->gameObject(), allyHealer->gameObject()}));
    EXPECT_EQ(view->enemyListTrans,
              (std::vector<engine::GameObject*>{enemy->gameObject(), enemyHealer->gameObject()}));
    // Compared by address: a unit points at the battle's own list, not a copy, so later changes to
    // the list are seen through it. Attackers point at the other side and supporters at their own.
    EXPECT_EQ(ally->targetAllList, &view->enemyList);
    EXPECT_EQ(ally->targetAllListTrans, &view->enemyListTrans);
    EXPECT_EQ(allyHealer->targetAllList, &view->allyList);
    EXPECT_EQ(enemy->targetAllList, &view->allyList);
    EXPECT_EQ(enemyHealer->targetAllList, &view->enemyList);
    EXPECT_EQ(enemyHealer->targetAllListTrans, &view->enemyListTrans);

    EXPECT_EQ(ally->moveDir, (engine::Vector3{1, 0, 0}));
    EXPECT_EQ(ally->spriteRenderer->color, engine::Color::White());
    EXPECT_EQ(ally->gameObject()->localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(enemy->moveDir, (engine::Vector3{-1, 0, 0}));
    EXPECT_EQ(enemy->spriteRenderer->color, engine::Color::Gray());
    EXPECT_EQ(enemy->gameObject()->localScale(), (engine::Vector3{-1, 1, 1}));

    EXPECT_EQ(ally->curPosition, (engine::Vector3{16, 20, 0}));
    EXPECT_EQ(ally->limitXMax, 31.5f);
    EXPECT_EQ(ally->limitXMin, 14.5f);
    EXPECT_EQ(ally->curAttackCoolTime, 4.84f);
    // The counter starts at the unit's attackEndFrame rather than 0, and the fresh unit counts as
    // not attacking.
    EXPECT_EQ(ally->curAttackEndFrameCount, 15);
    EXPECT_EQ(allyHealer->curAttackEndFrameCount, 12);
    EXPECT_TRUE(ally->curTargetList.empty());
    EXPECT_EQ(ally->curUnitState, UnitStateType::Idle);
    EXPECT_TRUE(ally->AllowAttack());
    EXPECT_FALSE(ally->IsAttacking());
}
