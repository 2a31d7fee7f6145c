#pragma once
// The static entry points that load the game's tables and the player's records at start-up and
// write every loaded record back when the application leaves the foreground or quits.
#include <memory>
#include <vector>

#include "player/user_data_base.h"

class DataBaseRoot {
public:
    // Parses the static tables (defined with the data layer).
    static void LoadGameData();
    // Loads the settings record, again each time the main screen starts.
    static void LoadUserData();
    // Saves every loaded record in the order of loading, then flushes the store.
    static void SaveUserDataAll();

    // Every record loaded since the start, in loading order. Never cleared: a record loaded a
    // second time is appended again, so the copy loaded last is written last.
    static inline std::vector<std::shared_ptr<UserDataBase>> userDataBaseList;

    // Forgets every loaded record, as if the application had just started (tools that run the
    // game on a store of their own, and tests).
    static void ForgetLoadedRecords();
};
