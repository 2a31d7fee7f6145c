/*
 * Fights one battle from a set of options and prints its outcome as a JSON object. SimulateCommand
 * wraps Run, which checks the options, builds a BattleRunner for the content, tests stages, deck
 * and stat choices against its tables, then fills a BattleSetup. The runner gets that setup and a
 * callback that prints the result. Bad input travels up as an exception, which SimulateCommand
 * turns into one line on the error stream and exit code 1. The checks must come before the runner
 * starts, because that is where the tables are at hand to name the faulty entry.
 */
#include "app/simulate_cli.h"

#include <cmath>
#include <fmt/format.h>
#include <utility>
#include <vector>

#include "app/battle_runner.h"
#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/game_data_base.h"
#include "data/json_document.h"
#include "engine/kv_store.h"

namespace {

// JSON has no literal for infinity or NaN, so those become null. Other values get the shortest
// text that reads back as the same float, so 0.1f prints as 0.1.
std::string FloatText(float v) {
    if (!std::isfinite(v)) return "null";
    return fmt::format("{}", v);
}

// Rewords a failed read so that the message says which input was meant ("deck" or "stat choices")
// as well as its path.
std::string ReadFile(const std::string& path, const char* what) {
    try {
        return ReadTextAsset(path).text;
    } catch (const ContentError&) {
        throw BattleRunError(fmt::format("{} file {}: cannot be read", what, path));
    }
}

// Returns a pointer into obj, good only while the document lives. Null means the key is absent,
// which differs from a key that is present with a JSON null.
const nlohmann::json* Member(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Checks run from the outside in: array, entry, idx, position, axes, and last the roster. Each
// relies on doc.Fail not returning, since the lines after it dereference the pointer just tested.
std::vector<BattleDeckEntry> ParseDeck(const std::string& path, GameDataBase& tables) {
    JsonDocument doc(path, ReadFile(path, "deck"));
    const nlohmann::json& root = doc.root();
    if (!root.is_array()) doc.Fail({}, "expected an array of {\"idx\", \"position\": {\"x\", \"y\"}}, found " +
                                           DescribeJsonValue(root));
    std::vector<BattleDeckEntry> deck;
    for (size_t i = 0; i < root.size(); ++i) {
        const nlohmann::json& e = root[i];
        if (!e.is_object()) doc.Fail({i}, "expected an object, found " + DescribeJsonValue(e));
        const nlohmann::json* idx = Member(e, "idx");
        if (!idx) doc.Fail({i}, "missing \"idx\"");
        // A number written as 3.0 is refused here, because the parser stores it as floating point.
        if (!idx->is_number_integer()) doc.Fail({i, std::string("idx")}, "expected an integer, found " + DescribeJsonValue(*idx));
        const nlohmann::json* pos = Member(e, "position");
        if (!pos) doc.Fail({i}, "missing \"position\"");
        if (!pos->is_object()) doc.Fail({i, std::string("position")}, "expected an object, found " + DescribeJsonValue(*pos));
        BattleDeckEntry entry;
        // Either axis may be written as an integer or a decimal; both are narrowed to float.
        for (const char* axis : {"x", "y"}) {
            const nlohmann::json* v = Member(*pos, axis);
            if (!v) doc.Fail({i, std::string("position")}, fmt::format("missing \"{}\"", axis));
            if (!v->is_number()) doc.Fail({i, std::string("position"), std::string(axis)}, "expected a number, found " + DescribeJsonValue(*v));
            (axis[0] == 'x' ? entry.x : entry.y) = v->get<float>();
        }
        // Read at 64 bits so that the range test comes before the cast. Otherwise 4294967297 would
        // shrink to 1 and could pick a real unit.
        int64_t value = idx->get<int64_t>();
        if (value < INT32_MIN || value > INT32_MAX || !tables.FindUnitDataOfIdx(static_cast<int32_t>(value)))
            doc.Fail({i, std::string("idx")}, fmt::format("no unit with idx {} in the roster", value));
        entry.idx = static_cast<int32_t>(value);
        deck.push_back(entry);
    }
    // An empty array gets through the loop without an error, so it is caught here.
    if (deck.empty()) throw BattleRunError(fmt::format("deck file {}: no units; a battle needs at least one", path));
    return deck;
}

// A missing table gives null, like an unknown row, so callers refuse the choice. The row is
// compared at 64 bits, before a value from a file is narrowed.
const StatTreeData* FindStatRow(const StatTreeDataList* table, int64_t row) {
    if (table)
        for (const StatTreeData& r : table->lists)
            if (r.idx == row) return &r;
    return nullptr;
}

std::vector<std::pair<int32_t, int32_t>> ParseStatChoices(const std::string& path, const StatTreeDataList* table) {
    JsonDocument doc(path, ReadFile(path, "stat choices"));
    const nlohmann::json& root = doc.root();
    if (!root.is_array()) doc.Fail({}, "expected an array of [row, position] pairs, found " + DescribeJsonValue(root));
    std::vector<std::pair<int32_t, int32_t>> choices;
    for (size_t i = 0; i < root.size(); ++i) {
        const nlohmann::json& pair = root[i];
        // The size test must stay ahead of pair[0] and pair[1]: indexing past the end of a const
        // JSON array is undefined.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer())
            doc.Fail({i}, "expected [row idx, option position], two integers");
        int64_t row = pair[0].get<int64_t>();
        int64_t position = pair[1].get<int64_t>();
        const StatTreeData* found = FindStatRow(table, row);
        if (!found) doc.Fail({i, size_t{0}}, fmt::format("no stat-tree row with idx {}", row));
        // Positions count from 1 and 0 picks nothing, so a row with three options accepts 0 to 3.
        if (position < 0 || position > static_cast<int64_t>(found->bonusStatDatas.size()))
            doc.Fail({i, size_t{1}}, fmt::format("row {} has options 1 to {} (0 for none), not {}", row,
                                                 found->bonusStatDatas.size(), position));
        // A repeated row is refused even when both pairs name the same option, so the order of the
        // pairs cannot decide which one counts.
        for (const auto& earlier : choices)
            if (earlier.first == row) doc.Fail({i, size_t{0}}, fmt::format("row {} is chosen twice", row));
        choices.emplace_back(static_cast<int32_t>(row), static_cast<int32_t>(position));
    }
    return choices;
}

// Choices handed in directly (a replay): the same rules as in a file.
void CheckStatChoices(const std::vector<std::pair<int32_t, int32_t>>& choices, const StatTreeDataList* table) {
    // There is no document to point into here, so errors carry the index in the list instead.
    for (size_t i = 0; i < choices.size(); ++i) {
        auto [row, position] = choices[i];
        const StatTreeData* found = FindStatRow(table, row);
        if (!found) throw BattleRunError(fmt::format("simulate: stat choice {}: no stat-tree row with idx {}", i, row));
        if (position < 0 || static_cast<size_t>(position) > found->bonusStatDatas.size())
            throw BattleRunError(fmt::format("simulate: stat choice {}: row {} has options 1 to {} (0 for none), not {}",
                                             i, row, found->bonusStatDatas.size(), position));
        // Looks only at the choices before i, so each pair of entries is compared once and the
        // message names the later one.
        for (size_t k = 0; k < i; ++k)
            if (choices[k].first == row)
                throw BattleRunError(fmt::format("simulate: stat choice {}: row {} is chosen twice", i, row));
    }
}

// Holds the checks that need no content, so a bad option fails before the runner is built. Upper
// limits for the stages wait in Run until the last stage is known.
void Validate(const SimulateOptions& o) {
    if (o.deckFile.empty() && o.deck.empty()) throw BattleRunError("simulate: --deck FILE is required");
    if (o.stage < 1) throw BattleRunError(fmt::format("simulate: --stage must be 1 or more, not {}", o.stage));
    if (o.highestStage < 1)
        throw BattleRunError(fmt::format("simulate: --highest-stage must be 1 or more, not {}", o.highestStage));
    if (o.maxFrames < 1) throw BattleRunError(fmt::format("simulate: --max-frames must be 1 or more, not {}", o.maxFrames));
}

// Writes the member without a comma before or after it; the caller places those. An empty list
// gives [].
void PrintUnits(std::ostream& out, const char* key, const std::vector<BattleUnitOutcome>& units) {
    out << '"' << key << "\":[";
    for (size_t i = 0; i < units.size(); ++i) {
        const BattleUnitOutcome& r = units[i];
        if (i > 0) out << ',';
        // Doubled braces are fmt's escape for literal ones. The coordinates stand outside quotes,
        // so they must be a number or null, which FloatText ensures.
        out << fmt::format(R"({{"idx":{},"x":{},"y":{},"hp":{},"maxHp":{},"state":"{}"}})", r.idx, FloatText(r.x),
                           FloatText(r.y), r.hp, r.maxHp, ToString(r.state));
    }
    out << ']';
}

int Run(const SimulateOptions& o, std::ostream& out) {
    Validate(o);
    BattleRunner runner(o.contentDir, "simulate");
    GameDataBase& tables = runner.tables();
    int32_t lastStage = tables.GetLastStageNum();
    if (o.stage > lastStage)
        throw BattleRunError(fmt::format("simulate: --stage {} does not exist; the content has stages 1 to {}", o.stage,
                                         lastStage));
    // A record never holds more (it is bounded so when it loads), and the rewards list every
    // stage up to it.
    if (o.highestStage > lastStage)
        throw BattleRunError(fmt::format("simulate: --highest-stage {} is past the last stage, {}", o.highestStage, lastStage));
    BattleSetup setup;
    setup.stage = o.stage;
    setup.highestStage = o.highestStage;
    // A deck file wins over a deck handed in directly. ParseDeck looks up each idx itself, so only
    // the direct deck needs the roster check here.
    if (!o.deckFile.empty()) {
        setup.deck = ParseDeck(o.deckFile, tables);
    } else {
        for (const BattleDeckEntry& u : o.deck)
            if (!tables.FindUnitDataOfIdx(u.idx))
                throw BattleRunError(fmt::format("simulate: no unit with idx {} in the roster", u.idx));
        setup.deck = o.deck;
    }
    // The file wins here too. With neither source given, the empty list passes the check and the
    // battle runs without choices.
    if (!o.statChoicesFile.empty()) {
        setup.statChoices = ParseStatChoices(o.statChoicesFile, tables.statTreeDatas.get());
    } else {
        CheckStatChoices(o.statChoices, tables.statTreeDatas.get());
        setup.statChoices = o.statChoices;
    }
    setup.seed = o.seed;
    setup.maxFrames = o.maxFrames;
    setup.useTargetSearchIndex = o.useTargetSearchIndex;
    setup.report = o.report;
    setup.speed = o.speed;
    setup.window = o.window;
    setup.closeAtEnd = o.closeAtEnd;
    setup.playerSettings = o.playerSettings;
    setup.playerPreferences = o.playerPreferences;
    setup.endProcessAtResult = o.endProcessAtResult;

    // Printed as soon as the battle has ended: a window then stays open for the player.
    runner.Run(setup, o.trace ? &out : nullptr, [&](const BattleOutcome& r) {
        // Opens the result object; the brace that closes it is written after the optional report.
        out << fmt::format(R"({{"result":"{}","frames":{},"fixedSteps":{},"limitXMax":{},)", r.result, r.frames,
                           r.fixedSteps, FloatText(r.limitXMax));
        PrintUnits(out, "allies", r.allies);
        out << ',';
        PrintUnits(out, "enemies", r.enemies);
        // The report goes in without quotes or escaping, so reportJson must already be a complete
        // JSON value.
        if (o.report) out << ",\"report\":" << r.reportJson;
        out << "}\n";
        // Flushed so that a reader gets the line while the runner is still busy, for instance with
        // an open window.
        out.flush();
    });
    // A lost battle also returns 0; the outcome is told only by the "result" member.
    return 0;
}

}  // namespace

// Only these three exception types become a message and a 1; others pass on to the caller. Trace
// lines already written to out stay there when a run fails.
int SimulateCommand(const SimulateOptions& options, std::ostream& out, std::ostream& err) {
    try {
        return Run(options, out);
    } catch (const BattleRunError& e) {
        err << e.what() << '\n';
    } catch (const ContentError& e) {
        err << e.what() << '\n';
    } catch (const engine::KvStoreError& e) {
        err << "simulate: temporary store: " << e.what() << '\n';
    }
    return 1;
}
