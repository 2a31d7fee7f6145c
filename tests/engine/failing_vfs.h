#pragma once
// A disk that fills up on request: an SQLite file layer over the real one, made the default, whose
// writes fail with SQLITE_FULL while it is armed, as writes to a full disk do. Stores opened after
// Install() go through it; with nothing armed it only passes every call on.
#include <sqlite3.h>

#include <atomic>

namespace failing_vfs {

inline sqlite3_vfs* g_real = nullptr;
inline sqlite3_vfs g_vfs{};
inline sqlite3_io_methods g_methods{};
inline std::atomic<int> g_failWrites{0};  // 0, or the result code every write gives
inline std::atomic<int> g_failedWrites{0};

struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int Close(sqlite3_file* f) {
    int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
inline int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
inline int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (int code = g_failWrites.load()) {
        ++g_failedWrites;
        return code;
    }
    return Real(f)->pMethods->xWrite(Real(f), p, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
inline int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
inline int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
inline int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
inline int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
inline int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
inline void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
inline int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
inline int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

inline int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    f->pMethods = file->real->pMethods ? &g_methods : nullptr;
    return rc;
}

// Makes the layer the default; stores opened from now on use it.
inline void Install() {
    if (!g_real) {
        g_real = sqlite3_vfs_find(nullptr);
        g_vfs = *g_real;
        g_vfs.zName = "failing";
        g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
        g_vfs.xOpen = Open;
        g_methods = sqlite3_io_methods{3,         Close,        Read,   Write,     Truncate,   Sync,
                                       FileSize,  Lock,         Unlock, CheckReservedLock, FileControl, SectorSize,
                                       DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};
    }
    sqlite3_vfs_register(&g_vfs, 1);
}

// The real layer is the default again; connections opened through this one keep working.
inline void Uninstall() {
    if (g_real) sqlite3_vfs_register(g_real, 1);
    g_failWrites = 0;
}

// Every write fails with `code` (SQLITE_FULL: the disk is full) until Disarm.
inline void Arm(int code = SQLITE_FULL) {
    g_failedWrites = 0;
    g_failWrites = code;
}
inline void Disarm() { g_failWrites = 0; }

}  // namespace failing_vfs
