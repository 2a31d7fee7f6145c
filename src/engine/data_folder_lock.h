#pragma once
// One game per data folder: an exclusive advisory lock on the file frontline.lock beside the
// store, held for the life of the game. The operating system drops it when the process ends,
// however it ends, so a crash never leaves the folder locked.
#include <stdexcept>
#include <string>

namespace engine {

class DataFolderInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataFolderLock {
public:
    static constexpr const char* kFileName = "frontline.lock";

    DataFolderLock() = default;
    // Takes the lock on `folder`, creating the folder and the lock file when needed. Throws
    // DataFolderInUse when another holder has it, std::runtime_error when it cannot be taken.
    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};

}  // namespace engine
