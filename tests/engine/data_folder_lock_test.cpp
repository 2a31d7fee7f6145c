// One game per data folder: the lock is exclusive, says who holds it, is dropped by a process that
// dies however it dies, and is not handed to programs the game starts.
#include "engine/data_folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using engine::DataFolderInUse;
using engine::DataFolderLock;

namespace {

class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("fl-lock-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The message of a second holder, or "" when it got the lock.
    std::string SecondHolder() const {
        try {
            DataFolderLock second(dir_.string());
        } catch (const DataFolderInUse& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path dir_;
};

}  // namespace

TEST_F(DataFolderLockTest, ASecondHolderIsToldWhoHasTheFolder) {
    DataFolderLock first(dir_.string());
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(std::filesystem::exists(dir_ / DataFolderLock::kFileName));
    std::string message = SecondHolder();
    EXPECT_NE(message.find("the game is already running with the data folder " + dir_.string()), std::string::npos) << message;
    EXPECT_NE(message.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << message;
    first.Release();
    EXPECT_EQ(SecondHolder(), "");
}

TEST_F(DataFolderLockTest, AKilledHolderLeavesTheFolderFree) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolderLock lock(dir_.string());
        char ok = 1;
        if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_NE(SecondHolder().find("(process " + std::to_string(child) + ")"), std::string::npos);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(SecondHolder(), "");
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(DataFolderLockTest, AProgramTheGameStartsDoesNotInheritIt) {
    DataFolderLock lock(dir_.string());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "5", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::usleep(100000);  // the child has exec'd by now
    lock.Release();
    EXPECT_EQ(SecondHolder(), "") << "the started program kept the lock";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}
