// Arbitrary bytes into the stored-record reader. Reading ends in a message or a FormatError,
// never a crash, a hang or a runaway allocation; a message that reads writes back to bytes
// that read again and write to the same bytes; a record that maps stores and reloads unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/growable_buffer.h"
#include "engine/nrbf.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"
#include "player/version_checker.h"

namespace {

std::vector<uint8_t> Written(const engine::nrbf::Message& m) {
    engine::GrowableBuffer b;
    engine::nrbf::Write(m, b);
    return b.bytes();
}

template <class T>
void CheckRecord(const engine::nrbf::Message& m) {
    std::string stored;
    try {
        stored = T::FromMessage(m).ToStored();
    } catch (const engine::nrbf::FormatError&) {
        return;
    }
    if (T::FromStored(stored).ToStored() != stored) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::nrbf::Message m;
    try {
        m = engine::nrbf::Read({data, size});
    } catch (const engine::nrbf::FormatError&) {
        return 0;
    }
    std::vector<uint8_t> once = Written(m);
    if (Written(engine::nrbf::Read(once)) != once) __builtin_trap();
    CheckRecord<UserBattleDataBase>(m);
    CheckRecord<UserInfoDataBase>(m);
    CheckRecord<VersionChecker>(m);
    return 0;
}
