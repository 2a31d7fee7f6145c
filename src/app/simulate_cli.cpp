#include "app/simulate_cli.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/main_scene.h"
#include "battle/base_unit.h"
#include "battle/battle_trace.h"
#include "battle/battle_view.h"
#include "battle/camera_mover.h"
#include "battle/result_view.h"
#include "battle/unit_templates.h"
#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/content_paths.h"
#include "data/game_data_base.h"
#include "data/json_document.h"
#include "engine/application.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/kv_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"
#include "services/root_system.h"
#include "stattree/stat_tree_bonus.h"

namespace {

namespace fs = std::filesystem;

// A usage or input fault, reported as one line.
struct SimulateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DeckEntry {
    int32_t idx = 0;
    float x = 0, y = 0;
};

// What the result prints of a unit; kept up to date while the unit exists, so a destroyed unit
// reports its last values.
struct UnitRecord {
    BaseUnit* unit = nullptr;
    engine::GameObject* obj = nullptr;
    uint64_t objId = 0;
    int32_t idx = 0;
    float x = 0, y = 0;
    int32_t hp = 0, maxHp = 0;
    UnitStateType state = UnitStateType::Idle;

    bool alive() const { return engine::IsAlive(obj) && obj->id() == objId; }
    void Capture() {
        if (!alive()) return;
        idx = unit->idx;
        x = unit->curPosition.x;
        y = unit->curPosition.y;
        hp = unit->hp;
        maxHp = unit->maxHp;
        state = unit->curUnitState;
    }
};

// Takes every unit's values after all of a frame's changes, before the frame's destructions.
class SimulateRecorder : public engine::Component {
public:
    FL_COMPONENT(SimulateRecorder)
    std::vector<UnitRecord>* records = nullptr;
    int ExecutionOrder() const override { return 1000000; }
    void LateUpdate() override {
        if (!records) return;
        for (UnitRecord& r : *records) r.Capture();
    }
};

std::string FloatText(float v) {
    if (!std::isfinite(v)) return "null";
    return fmt::format("{}", v);
}

std::string ReadFile(const std::string& path, const char* what) {
    try {
        return ReadTextAsset(path).text;
    } catch (const ContentError&) {
        throw SimulateError(fmt::format("{} file {}: cannot be read", what, path));
    }
}

const nlohmann::json* Member(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

std::vector<DeckEntry> ParseDeck(const std::string& path, GameDataBase& tables) {
    JsonDocument doc(path, ReadFile(path, "deck"));
    const nlohmann::json& root = doc.root();
    if (!root.is_array()) doc.Fail({}, "expected an array of {\"idx\", \"position\": {\"x\", \"y\"}}, found " +
                                           DescribeJsonValue(root));
    std::vector<DeckEntry> deck;
    for (size_t i = 0; i < root.size(); ++i) {
        const nlohmann::json& e = root[i];
        if (!e.is_object()) doc.Fail({i}, "expected an object, found " + DescribeJsonValue(e));
        const nlohmann::json* idx = Member(e, "idx");
        if (!idx) doc.Fail({i}, "missing \"idx\"");
        if (!idx->is_number_integer()) doc.Fail({i, std::string("idx")}, "expected an integer, found " + DescribeJsonValue(*idx));
        const nlohmann::json* pos = Member(e, "position");
        if (!pos) doc.Fail({i}, "missing \"position\"");
        if (!pos->is_object()) doc.Fail({i, std::string("position")}, "expected an object, found " + DescribeJsonValue(*pos));
        DeckEntry entry;
        for (const char* axis : {"x", "y"}) {
            const nlohmann::json* v = Member(*pos, axis);
            if (!v) doc.Fail({i, std::string("position")}, fmt::format("missing \"{}\"", axis));
            if (!v->is_number()) doc.Fail({i, std::string("position"), std::string(axis)}, "expected a number, found " + DescribeJsonValue(*v));
            (axis[0] == 'x' ? entry.x : entry.y) = v->get<float>();
        }
        int64_t value = idx->get<int64_t>();
        if (value < INT32_MIN || value > INT32_MAX || !tables.FindUnitDataOfIdx(static_cast<int32_t>(value)))
            doc.Fail({i, std::string("idx")}, fmt::format("no unit with idx {} in the roster", value));
        entry.idx = static_cast<int32_t>(value);
        deck.push_back(entry);
    }
    if (deck.empty()) throw SimulateError(fmt::format("deck file {}: no units; a battle needs at least one", path));
    return deck;
}

std::vector<std::pair<int32_t, int32_t>> ParseStatChoices(const std::string& path, const StatTreeDataList* table) {
    JsonDocument doc(path, ReadFile(path, "stat choices"));
    const nlohmann::json& root = doc.root();
    if (!root.is_array()) doc.Fail({}, "expected an array of [row, position] pairs, found " + DescribeJsonValue(root));
    std::vector<std::pair<int32_t, int32_t>> choices;
    for (size_t i = 0; i < root.size(); ++i) {
        const nlohmann::json& pair = root[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer())
            doc.Fail({i}, "expected [row idx, option position], two integers");
        int64_t row = pair[0].get<int64_t>();
        int64_t position = pair[1].get<int64_t>();
        const StatTreeData* found = nullptr;
        if (table)
            for (const StatTreeData& r : table->lists)
                if (r.idx == row) {
                    found = &r;
                    break;
                }
        if (!found) doc.Fail({i, size_t{0}}, fmt::format("no stat-tree row with idx {}", row));
        if (position < 0 || position > static_cast<int64_t>(found->bonusStatDatas.size()))
            doc.Fail({i, size_t{1}}, fmt::format("row {} has options 1 to {} (0 for none), not {}", row,
                                                 found->bonusStatDatas.size(), position));
        for (const auto& earlier : choices)
            if (earlier.first == row) doc.Fail({i, size_t{0}}, fmt::format("row {} is chosen twice", row));
        choices.emplace_back(static_cast<int32_t>(row), static_cast<int32_t>(position));
    }
    return choices;
}

void Validate(const SimulateOptions& o) {
    if (o.deckFile.empty()) throw SimulateError("simulate: --deck FILE is required");
    if (o.stage < 1) throw SimulateError(fmt::format("simulate: --stage must be 1 or more, not {}", o.stage));
    if (o.highestStage < 1)
        throw SimulateError(fmt::format("simulate: --highest-stage must be 1 or more, not {}", o.highestStage));
    if (o.maxFrames < 1) throw SimulateError(fmt::format("simulate: --max-frames must be 1 or more, not {}", o.maxFrames));
}

// A folder of its own under the system's temporary folder, removed with this object.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "frontline-simulate-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw SimulateError("simulate: cannot create a temporary folder for the store");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Everything process-wide that one run changes, put back when it ends.
class RunEnvironment {
public:
    RunEnvironment()
        : contentDir_(ContentDir()),
          dataPath_(engine::Application::persistentDataPath()),
          previousStore_(engine::KvStore::HasCurrent() ? &engine::KvStore::Current() : nullptr) {}
    ~RunEnvironment() {
        BattleTrace::SetSink(nullptr);
        if (engine::Engine::Get().initialized()) engine::Engine::Get().Shutdown();
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
        if (store_.isOpen()) store_.Close();
        engine::KvStore::SetCurrent(previousStore_);
        engine::Application::SetPersistentDataPath(dataPath_);
        SetContentDir(contentDir_);
        ResetMainSceneContent();
    }
    RunEnvironment(const RunEnvironment&) = delete;
    RunEnvironment& operator=(const RunEnvironment&) = delete;

    // A fresh store in the temporary folder for the run's records.
    void OpenStore(const std::string& folder) {
        store_.Open(folder);
        engine::KvStore::SetCurrent(&store_);
        engine::Application::SetPersistentDataPath(folder);
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
    }

private:
    std::string contentDir_;
    std::string dataPath_;
    engine::KvStore* previousStore_;
    engine::KvStore store_;
};

std::string StripBraces(const std::string& fields) {
    size_t b = fields.find_first_not_of(" \t\r\n");
    size_t e = fields.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    if (fields[b] == '{' && fields[e] == '}') return fields.substr(b + 1, e - b - 1);
    return fields.substr(b, e - b + 1);
}

void PrintUnits(std::ostream& out, const char* key, const std::vector<UnitRecord>& records) {
    out << '"' << key << "\":[";
    for (size_t i = 0; i < records.size(); ++i) {
        const UnitRecord& r = records[i];
        if (i > 0) out << ',';
        out << fmt::format(R"({{"idx":{},"x":{},"y":{},"hp":{},"maxHp":{},"state":"{}"}})", r.idx, FloatText(r.x),
                           FloatText(r.y), r.hp, r.maxHp, ToString(r.state));
    }
    out << ']';
}

int Run(const SimulateOptions& o, std::ostream& out) {
    Validate(o);
    TempFolder folder;  // outlives the store opened in it
    RunEnvironment env;
    if (!o.contentDir.empty()) {
        if (!fs::is_directory(o.contentDir))
            throw SimulateError(fmt::format("simulate: content folder {} does not exist", o.contentDir));
        SetContentDir(o.contentDir);
    }
    ResetMainSceneContent();

    // The tables, read once here so that a faulty file is reported before the scene is built.
    ContentAssets assets = LoadContentAssets(ContentDir());
    GameDataBase tables;
    AssignContent(tables, assets);
    tables.Load();
    int32_t lastStage = tables.GetLastStageNum();
    if (o.stage > lastStage)
        throw SimulateError(fmt::format("simulate: --stage {} does not exist; the content has stages 1 to {}", o.stage,
                                        lastStage));
    std::vector<DeckEntry> deck = ParseDeck(o.deckFile, tables);
    std::vector<std::pair<int32_t, int32_t>> choices;  // in file order, as the map keeps them
    if (!o.statChoicesFile.empty()) choices = ParseStatChoices(o.statChoicesFile, tables.statTreeDatas.get());

    engine::Engine& eng = engine::Engine::Get();
    if (eng.initialized()) eng.Shutdown();
    eng.Init(std::make_unique<engine::HeadlessBackend>());
    // Faults in the templates file surface now rather than in the middle of start-up.
    BuildUnitTemplates(tables, ContentPath(kUnitTemplatesFile));
    engine::Scene::Current().Clear();

    env.OpenStore(folder.path());
    UserBattleDataBase& record = UserBattleDataBase::Inst();
    record.highestStage = o.highestStage;
    record.lateSelectStageNum = o.stage;
    record.rewardedStageNums.clear();
    for (int32_t s = 1; s <= o.highestStage; ++s) record.rewardedStageNums.push_back(s);
    record.curSelectPlaceListNum = 0;
    auto& current = record.GetCurPlaceDeck();
    current.clear();
    for (const DeckEntry& e : deck) current.emplace_back(e.idx, engine::Vector2{e.x, e.y});
    record.statTreeList.Clear();
    for (const auto& [row, position] : choices) record.statTreeList.Set(row, position);
    StatTreeBonus::Inst().isDirtyStatTree = true;

    engine::Random::InitState(o.seed);
    RegisterMainScene();
    eng.LoadSceneNow("Main");

    std::vector<UnitRecord> records;
    auto* recorder = engine::GameObject::Create("SimulateRecorder")->AddComponent<SimulateRecorder>();
    recorder->records = &records;

    // Start-up opens the battle view in its second frame.
    eng.RunFrames(2);
    BattleView* battle = BattleView::Inst();
    RootSystem* root = RootSystem::Inst();
    if (!battle || !root || !root->startUpFinished() || battle->curBattleStateType != BattleStateType::Wait) {
        std::string why = root && !root->startUpError().empty() ? root->startUpError() : "the battle view did not open";
        throw SimulateError("simulate: start-up failed: " + why);
    }
    battle->useTargetSearchIndex = o.useTargetSearchIndex;
    auto recordOf = [](BaseUnit* u) {
        UnitRecord r;
        r.unit = u;
        r.obj = u->gameObject();
        r.objId = r.obj->id();
        r.Capture();
        return r;
    };
    for (BaseUnit* u : battle->allyList) records.push_back(recordOf(u));
    size_t allyCount = records.size();
    for (BaseUnit* u : battle->enemyList) records.push_back(recordOf(u));

    int64_t startFrame = engine::Time::frameCount();
    int64_t startFixed = engine::Time::fixedStepCount();
    if (o.trace) {
        BattleTrace::SetSink([&out, startFrame, startFixed](const std::string& event, const std::string& fields) {
            std::string inner = StripBraces(fields);
            out << fmt::format(R"({{"frame":{},"fixedStep":{},"event":"{}")", engine::Time::frameCount() - startFrame,
                               engine::Time::fixedStepCount() - startFixed, event);
            if (!inner.empty()) out << ',' << inner;
            out << "}\n";
        });
    }

    battle->ButtonPlayBattle();
    if (battle->curBattleStateType != BattleStateType::Play)
        throw SimulateError("simulate: the battle did not start (no unit of the deck could be placed)");
    for (UnitRecord& r : records) r.Capture();

    const char* result = "timeout";
    int64_t frames = o.maxFrames;
    for (int64_t f = 1; f <= o.maxFrames; ++f) {
        eng.RunFrame();
        if (battle->curBattleStateType == BattleStateType::End) {
            result = battle->resultView->won() ? "win" : "loss";
            frames = f;
            break;
        }
    }
    int64_t fixedSteps = engine::Time::fixedStepCount() - startFixed;
    BattleTrace::SetSink(nullptr);
    for (UnitRecord& r : records) r.Capture();

    std::vector<UnitRecord> allyRecords(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(allyCount));
    std::vector<UnitRecord> enemyRecords(records.begin() + static_cast<std::ptrdiff_t>(allyCount), records.end());
    out << fmt::format(R"({{"result":"{}","frames":{},"fixedSteps":{},"limitXMax":{},)", result, frames, fixedSteps,
                       FloatText(battle->cameraMover->maxX));
    PrintUnits(out, "allies", allyRecords);
    out << ',';
    PrintUnits(out, "enemies", enemyRecords);
    out << "}\n";
    return 0;
}

}  // namespace

int SimulateCommand(const SimulateOptions& options, std::ostream& out, std::ostream& err) {
    try {
        return Run(options, out);
    } catch (const SimulateError& e) {
        err << e.what() << '\n';
    } catch (const ContentError& e) {
        err << e.what() << '\n';
    } catch (const engine::KvStoreError& e) {
        err << "simulate: temporary store: " << e.what() << '\n';
    }
    return 1;
}
