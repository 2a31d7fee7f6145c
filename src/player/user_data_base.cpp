#include "player/user_data_base.h"

#include <chrono>
#include <ctime>
#include <fmt/format.h>

#include "engine/growable_buffer.h"
#include "engine/kv_store.h"
#include "engine/log.h"

namespace user_data_detail {

std::string ReadEntry(const char* className) { return engine::KvStore::Current().GetString(className); }

void WriteEntry(const char* className, const std::string& value) { engine::KvStore::Current().SetString(className, value); }

void KeepUnreadable(const char* className, const std::string& value, const std::string& reason) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    engine::KvStore& store = engine::KvStore::Current();
    std::string key = fmt::format("{}.unreadable.{}", className, stamp);
    // Two failures within one second must not overwrite each other's copy.
    for (int n = 2; store.HasKey(key) && store.GetString(key) != value; ++n)
        key = fmt::format("{}.unreadable.{}-{}", className, stamp, n);
    store.SetString(key, value);
    engine::Log::Info("{}: the stored entry cannot be read ({}); it is kept under {} and the record starts from its defaults",
                      className, reason, key);
}

std::string EncodeStored(const engine::nrbf::Message& message) {
    engine::GrowableBuffer buffer;
    engine::nrbf::Write(message, buffer);
    return engine::Base64Encode(buffer.bytes());
}

engine::nrbf::Message DecodeStored(const std::string& value) {
    std::vector<uint8_t> bytes = engine::Base64Decode(value);
    return engine::nrbf::Read(bytes);
}

}  // namespace user_data_detail
