#include "player/data_base_root.h"

#include <algorithm>

#include "engine/kv_store.h"
#include "player/user_info_data_base.h"

namespace {
std::vector<void (*)()>& Forgetters() {
    static std::vector<void (*)()> forgetters;
    return forgetters;
}
}  // namespace

namespace user_data_detail {
void AddLoaded(std::shared_ptr<UserDataBase> record, void (*forget)()) {
    DataBaseRoot::userDataBaseList.push_back(std::move(record));
    auto& f = Forgetters();
    if (std::find(f.begin(), f.end(), forget) == f.end()) f.push_back(forget);
}
}  // namespace user_data_detail

void DataBaseRoot::LoadUserData() { UserInfoDataBase::Load(); }

void DataBaseRoot::SaveUserDataAll() {
    for (const auto& record : userDataBaseList) record->Save();
    engine::KvStore::Current().Flush();
}

void DataBaseRoot::ForgetLoadedRecords() {
    userDataBaseList.clear();
    for (auto forget : Forgetters()) forget();
}
