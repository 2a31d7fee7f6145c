/*
 * Reads the kept battles and the player's settings from the store, then lists the battles or
 * rebuilds one battle's inputs and hands them to SimulateCommand. The store is open only while it
 * is read, so the simulation works from copies. A battle is replayed only if its content digest
 * equals that of the present content, since other tables could change the outcome.
 */
#include "app/replay_cli.h"

#include <fmt/format.h>

#include <ostream>

#include "app/simulate_cli.h"
#include "data/content_digest.h"
#include "data/content_paths.h"
#include "engine/application.h"
#include "engine/kv_store.h"
#include "player/battle_preferences.h"
#include "player/battle_replay.h"
#include "player/user_info_data_base.h"

namespace {

// Counts 60 frames to the second and drops the remainder: 5430 frames give 90 seconds, printed as
// 1:30.
std::string Length(int64_t frames) {
    int64_t s = frames / 60;
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

}  // namespace

int ReplayCommand(const ReplayOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<BattleReplay> replays;
    std::string settings, preferences;
    try {
        engine::KvStore store(engine::Application::persistentDataPath());
        engine::KvStore::SetCurrent(&store);
        replays = BattleReplay::LoadStored();
        settings = store.GetString(UserInfoDataBase::kClassName);
        preferences = store.GetString(BattlePreferences::kStoreKey);
        engine::KvStore::SetCurrent(nullptr);
    } catch (const engine::KvStoreError& e) {
        // Unwinding has already destroyed the local store, so the current pointer must not keep
        // its address.
        engine::KvStore::SetCurrent(nullptr);
        err << "replay: " << e.what() << '\n';
        return 1;
    }
    const std::string digest = ContentDigest(ContentDir());
    if (o.list) {
        if (replays.empty()) out << "no battles are kept yet\n";
        for (size_t n = 1; n <= replays.size(); ++n) {
            // The newest battle is last in the vector: with 5 kept, n = 1 reads index 4.
            const BattleReplay& r = replays[replays.size() - n];
            out << fmt::format("{:>2}  stage {:<3} {:<5} {:>6}  {:>3} units  seed {}{}\n", n, r.stage, r.result,
                               Length(r.frames), r.deck.size(), r.seed,
                               r.contentDigest == digest ? "" : "  (other content: cannot be replayed)");
        }
        return 0;
    }
    // The sign is tested first, so a negative number never reaches the unsigned cast. The default
    // 0 is refused too.
    if (o.number < 1 || static_cast<size_t>(o.number) > replays.size()) {
        err << fmt::format("replay: there is no battle {}; the store keeps {} (1 is the most recent; see replay --list)\n",
                           o.number, replays.size());
        return 1;
    }
    const BattleReplay& r = replays[replays.size() - static_cast<size_t>(o.number)];
    if (r.contentDigest != digest) {
        err << fmt::format("replay: battle {} was fought on other content (digest {}, the content now is {}); it cannot "
                           "be replayed exactly\n",
                           o.number, r.contentDigest, digest);
        return 1;
    }
    SimulateOptions sim;
    sim.contentDir = ContentDir();
    sim.stage = r.stage;
    sim.highestStage = r.highestStage;
    sim.seed = r.seed;
    for (const BattleReplay::Unit& u : r.deck) sim.deck.push_back({u.idx, u.x, u.y});
    sim.statChoices = r.statChoices;
    sim.trace = o.trace;
    sim.report = o.report;
    sim.window = o.window;
    sim.closeAtEnd = o.closeAtEnd;
    sim.playerSettings = settings;
    sim.playerPreferences = preferences;
    return SimulateCommand(sim, out, err);
}
