/*
 * Moves records between memory and the key-value store. In the header, Load reads an entry with
 * ReadEntry and decodes it, while Save encodes the record and hands it to WriteEntry. When an
 * entry could not be decoded or its values had to change, its old text is copied under a
 * time-stamped key before Load writes the class-name entry again. Both places that write to the
 * store ask WritesBlocked first.
 */
#include "player/user_data_base.h"

#include <chrono>
#include <ctime>
#include <fmt/format.h>

#include "engine/growable_buffer.h"
#include "engine/kv_store.h"
#include "engine/log.h"

namespace user_data_detail {

namespace {

// Stores `value` under "<className>.<kind>.<UTC time>" and returns the key.
std::string KeepCopy(const char* className, const char* kind, const std::string& value) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills the local struct, so no static buffer is shared with other callers.
    gmtime_r(&now, &utc);
    char stamp[32];
    // The stamp takes 16 characters plus the terminator, as in 20240131T120000Z, so 32 bytes are
    // enough.
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    engine::KvStore& store = engine::KvStore::Current();
    // If this key already holds the same text it is reused; a different text moves on to "-2",
    // then "-3".
    std::string key = fmt::format("{}.{}.{}", className, kind, stamp);
    // Two copies within one second must not overwrite each other.
    for (int n = 2; store.HasKey(key) && store.GetString(key) != value; ++n)
        key = fmt::format("{}.{}.{}-{}", className, kind, stamp, n);
    if (!WritesBlocked()) store.SetString(key, value);
    return key;
}

}  // namespace

std::string ReadEntry(const char* className) { return engine::KvStore::Current().GetString(className); }

void WriteEntry(const char* className, const std::string& value) {
    if (!WritesBlocked()) engine::KvStore::Current().SetString(className, value);
}

void KeepUnreadable(const char* className, const std::string& value, const std::string& reason) {
    std::string key = KeepCopy(className, "unreadable", value);
    engine::Log::Info("{}: the stored entry cannot be read ({}); it is kept under {} and the record starts from its defaults",
                      className, reason, key);
}

void KeepAdjusted(const char* className, const std::string& value, const Adjustments& adjusted) {
    std::string key = KeepCopy(className, "adjusted", value);
    std::string changes;
    // The separator goes before each phrase but the first, giving "a; b" with nothing trailing.
    for (const std::string& a : adjusted) changes += (changes.empty() ? "" : "; ") + a;
    engine::Log::Info("{}: the stored record held values the game cannot use ({}); the entry as it was is kept under {}",
                      className, changes, key);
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
