#pragma once
// The static entry points that load the game's tables and the player's records at start-up and
// write every loaded record back when the application leaves the foreground or quits.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/kv_store.h"
#include "player/user_data_base.h"

class DataBaseRoot {
public:
    // Parses the static tables (defined with the data layer).
    static void LoadGameData();
    // Loads the settings record, again each time the main screen starts.
    static void LoadUserData();
    // Saves every loaded record in the order of loading, then flushes the store (FlushStore).
    static bool SaveUserDataAll();

    // A save point: writes every change to disk. A failure never ends the game: the changes stay
    // in memory and go with the next save point, the reason is logged, and the failure handler
    // hears of the first failure of a run of them. True when everything is on disk.
    static bool FlushStore();
    // Called once per run of failed flushes (the next success ends the run).
    static void SetSaveFailureHandler(std::function<void(const engine::KvStoreError&)> handler);
    // Whether the last flush failed, and why.
    static bool SaveFailing();
    static const std::string& lastSaveError();
    // For the end of the process: when the last flush failed, tries once more and says so on
    // `err`. False when progress stays unsaved.
    static bool RetrySaveBeforeQuit(std::ostream& err);

    // After start-up stopped nothing is written for the rest of the run: a half-built game
    // must not overwrite what the player has.
    static void BlockWrites(const std::string& reason);
    static bool WritesBlocked();

    // Every record loaded since the start, in loading order. Never cleared: a record loaded a
    // second time is appended again, so the copy loaded last is written last.
    static inline std::vector<std::shared_ptr<UserDataBase>> userDataBaseList;

    // Forgets every loaded record and the save state, as if the application had just started
    // (tools that run the game on a store of their own, and tests).
    static void ForgetLoadedRecords();
};
