/*
 * Carries the loaded records from memory to disk in two steps: Save on every record in the list,
 * then one flush of the store. The methods share one save state held in a function-local static. A
 * flush that throws sets it, the next one that succeeds clears it, and the blocked flag stops both
 * steps until the records are forgotten.
 */
#include "player/data_base_root.h"

#include <algorithm>
#include <ostream>

#include "engine/log.h"
#include "player/user_info_data_base.h"

namespace {

std::vector<void (*)()>& Forgetters() {
    static std::vector<void (*)()> forgetters;
    return forgetters;
}

struct SaveState {
    bool failing = false;
    std::string error;
    int failures = 0;
    bool blocked = false;
    std::function<void(const engine::KvStoreError&)> onFailure;
};

SaveState& State() {
    static SaveState state;
    return state;
}

}  // namespace

namespace user_data_detail {
// Every record is appended, but each forget function is kept once, so loading a class twice does
// not make ForgetLoadedRecords call it twice.
void AddLoaded(std::shared_ptr<UserDataBase> record, void (*forget)()) {
    DataBaseRoot::userDataBaseList.push_back(std::move(record));
    auto& f = Forgetters();
    if (std::find(f.begin(), f.end(), forget) == f.end()) f.push_back(forget);
}

bool WritesBlocked() { return State().blocked; }
}  // namespace user_data_detail

void DataBaseRoot::LoadUserData() { UserInfoDataBase::Load(); }

bool DataBaseRoot::SaveUserDataAll() {
    if (State().blocked) return false;
    for (const auto& record : userDataBaseList) record->Save();
    return FlushStore();
}

bool DataBaseRoot::FlushStore() {
    SaveState& s = State();
    if (s.blocked) return false;
    try {
        engine::KvStore::Current().Flush();
    } catch (const engine::KvStoreError& e) {
        // Read before the flag is set: of three failures in a row only the first finds it false
        // and calls the handler, while the count goes on to 3.
        bool first = !s.failing;
        s.failing = true;
        s.error = e.what();
        ++s.failures;
        engine::Log::Info("Saving failed; every change stays in memory and goes with the next save: {}", s.error);
        if (first && s.onFailure) s.onFailure(e);
        return false;
    }
    if (s.failing) engine::Log::Info("Saved again after {} failed attempt(s)", s.failures);
    s.failing = false;
    s.error.clear();
    s.failures = 0;
    return true;
}

void DataBaseRoot::SetSaveFailureHandler(std::function<void(const engine::KvStoreError&)> handler) {
    State().onFailure = std::move(handler);
}

bool DataBaseRoot::SaveFailing() { return State().failing; }

const std::string& DataBaseRoot::lastSaveError() { return State().error; }

bool DataBaseRoot::RetrySaveBeforeQuit(std::ostream& err) {
    // Without a current store there is nothing to flush, so that counts as success too.
    if (!State().failing || !engine::KvStore::HasCurrent()) return true;
    err << "frontline: saving failed (" << State().error << "); trying once more before quitting\n";
    if (FlushStore()) {
        err << "frontline: saved\n";
        return true;
    }
    err << "frontline: your progress since the last save could not be saved: " << State().error << "\n";
    return false;
}

void DataBaseRoot::BlockWrites(const std::string& reason) {
    if (!State().blocked) engine::Log::Info("Nothing is saved in this run: {}", reason);
    State().blocked = true;
}

bool DataBaseRoot::WritesBlocked() { return State().blocked; }

void DataBaseRoot::ForgetLoadedRecords() {
    userDataBaseList.clear();
    for (auto forget : Forgetters()) forget();
    // The failure handler is left in place; only the outcome of past flushes and the block are
    // reset.
    SaveState& s = State();
    s.failing = false;
    s.error.clear();
    s.failures = 0;
    s.blocked = false;
}
