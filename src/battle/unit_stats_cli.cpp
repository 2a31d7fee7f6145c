/*
 * Puts one unit through the normal battle set-up on a headless engine and prints the stats it ends
 * up with. UnitStatsCommand points the key-value store at a throwaway folder, loads the content,
 * builds the unit templates, records the stat-tree choices, then instantiates and initialises the
 * unit and writes its fields as one JSON line. The order matters: the templates are built from the
 * loaded roster, and the choices have to be recorded before InitUnit. The engine, scene and
 * current store are global, so two scope guards hand them back when their scopes end.
 */
#include "battle/unit_stats_cli.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "battle/unit_templates.h"
#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/content_paths.h"
#include "data/game_data_base.h"
#include "data/json_document.h"
#include "data/json_record.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/kv_store.h"
#include "engine/scene.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"
#include "stattree/stat_tree_bonus.h"

namespace {

using Choices = std::vector<std::pair<int32_t, int32_t>>;

// [[row, position], ...]; every row must exist in the stat tree and every position name one of
// its options (0: none).
Choices ReadStatChoices(const std::string& path, const StatTreeDataList& table) {
    // The context is pushed before each step down and popped after it, so a failure is reported at
    // the exact element, such as the second value of one pair. The code after each check uses what
    // was checked, which relies on Expected and Fail not returning.
    TextAsset asset = ReadTextAsset(path);
    JsonDocument doc(path, asset.text);
    JsonReadContext ctx(doc);
    const nlohmann::json& root = doc.root();
    if (!root.is_array()) ctx.Expected("an array of [row, position] pairs", root);
    Choices out;
    for (size_t i = 0; i < root.size(); ++i) {
        ctx.Push(i);
        const nlohmann::json& pair = root[i];
        if (!pair.is_array() || pair.size() != 2) ctx.Expected("a [row, position] pair", pair);
        int32_t row = 0, position = 0;
        ctx.Push(size_t{0});
        ReadJsonValue(pair[0], row, ctx);
        const StatTreeData* data = nullptr;
        for (const auto& r : table.lists)
            if (r.idx == row) {
                data = &r;
                break;
            }
        if (!data) ctx.Fail("no stat-tree row with idx " + std::to_string(row));
        ctx.Pop();
        ctx.Push(size_t{1});
        ReadJsonValue(pair[1], position, ctx);
        // Positions count from 1 and 0 means none, so the size itself is still valid: with 3
        // options, 0 to 3 pass and 4 fails.
        if (position < 0 || static_cast<size_t>(position) > data->bonusStatDatas.size())
            ctx.Fail("row " + std::to_string(row) + " has options 1 to " + std::to_string(data->bonusStatDatas.size()) +
                     " (0: none), found " + std::to_string(position));
        ctx.Pop();
        // Pairs keep the order of the file, and a row listed twice is passed on twice.
        out.emplace_back(row, position);
        ctx.Pop();
    }
    return out;
}

// A private data folder for the battle record, so the player's own store is never opened.
class TemporaryStore {
public:
    TemporaryStore() {
        std::error_code ec;
        auto base = std::filesystem::temp_directory_path(ec);
        if (ec) base = ".";
        // The process id keeps runs at the same time apart; the counter steps past a folder that
        // already exists, for which create_directory returns false.
        for (int attempt = 0;; ++attempt) {
            dir_ = base / ("frontline-unit-stats-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
            if (std::filesystem::create_directory(dir_, ec)) break;
            if (attempt > 100) throw std::runtime_error("cannot create a temporary folder in " + base.string());
        }
        // Null when no store was current, and then null is what the destructor puts back.
        previous_ = engine::KvStore::HasCurrent() ? &engine::KvStore::Current() : nullptr;
        store_.Open(dir_.string());
        engine::KvStore::SetCurrent(&store_);
        // Records loaded so far came from the previous store, so they are dropped once the new one
        // is current.
        DataBaseRoot::ForgetLoadedRecords();
    }
    // Undoes the constructor: records of the temporary store go first, then the previous store
    // returns, and the folder is deleted only after the store in it is closed. The error code
    // keeps a failed deletion from throwing out of the destructor.
    ~TemporaryStore() {
        DataBaseRoot::ForgetLoadedRecords();
        engine::KvStore::SetCurrent(previous_);
        store_.Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
    engine::KvStore store_;
    engine::KvStore* previous_ = nullptr;
};

OrderedJson UnitStatsJson(const BaseUnit& unit) {
    OrderedJson out = OrderedJson::object();
    out["maxHp"] = unit.maxHp;
    out["hp"] = unit.hp;
    out["damage"] = unit.damage;
    out["attackSpeed"] = unit.attackSpeed;
    out["moveSpeed"] = unit.moveSpeed;
    out["hpRegen"] = unit.hpRegen;
    out["unitData"] = WriteJsonValue(unit.unitData);
    return out;
}

}  // namespace

int UnitStatsCommand(const std::string& contentDir, int idx, bool enemy, const std::string& statChoicesFile,
                     std::ostream& out, std::ostream& err) {
    engine::Engine& eng = engine::Engine::Get();
    // An engine that is already running belongs to the caller, so it stays up and only its current
    // scene is cleared at the end. The guard sits outside the try block and therefore outlives the
    // temporary store.
    const bool ownEngine = !eng.initialized();
    if (ownEngine) eng.Init(std::make_unique<engine::HeadlessBackend>());
    struct EngineGuard {
        bool own;
        ~EngineGuard() {
            if (own) engine::Engine::Get().Shutdown();
            else engine::Scene::Current().Clear();
        }
    } engineGuard{ownEngine};

    try {
        TemporaryStore store;
        ContentAssets assets = LoadContentAssets(contentDir);

        engine::Scene& scene = engine::Scene::Current();
        scene.BeginBuild();
        GameDataBase* db = engine::GameObject::Create("GameDataBase")->AddComponent<GameDataBase>();
        BattleView* battleView = engine::GameObject::Create("BattleView")->AddComponent<BattleView>();
        scene.EndBuild();
        AssignContent(*db, assets);
        db->Load();
        BuildUnitTemplates(*db, contentDir + "/" + kUnitTemplatesFile);

        BaseUnit* unitTemplate = db->FindUnitObjOfIdx(idx);
        if (!unitTemplate) {
            err << "unit-stats: no unit with idx " << idx << " in " << assets.unitDataText.path << "\n";
            return 1;
        }

        if (!statChoicesFile.empty()) {
            Choices choices = ReadStatChoices(statChoicesFile, *db->statTreeDatas);
            UserBattleDataBase& record = UserBattleDataBase::Inst();
            for (const auto& [row, position] : choices) record.SetStatTreeContent(row, position);
        }
        // Set even without a choices file, because the record behind the bonuses has just been
        // swapped for an empty one.
        StatTreeBonus::Inst().isDirtyStatTree = true;

        engine::GameObject* obj = engine::Instantiate(unitTemplate->gameObject());
        BaseUnit* unit = obj->GetComponent<BaseUnit>();
        // The side and the list entry are set first, so the unit is already in place among its
        // side when InitUnit runs.
        unit->isAlly = !enemy;
        (enemy ? battleView->enemyList : battleView->allyList).push_back(unit);
        unit->InitUnit(!enemy);

        // The only write to `out`, reached after every step has succeeded, so a failed run leaves
        // it untouched.
        out << UnitStatsJson(*unit).dump() << "\n";
        // The next reader of the bonuses must not see these choices.
        StatTreeBonus::Inst().isDirtyStatTree = true;
        return 0;
    } catch (const ContentError& e) {
        // The temporary store was local to the try block, so the previous one is current again by
        // the time a handler runs.
        StatTreeBonus::Inst().isDirtyStatTree = true;
        err << "unit-stats: " << e.what() << "\n";
        return 1;
    } catch (const engine::KvStoreError& e) {
        err << "unit-stats: " << e.what() << "\n";
        return 1;
    }
}
