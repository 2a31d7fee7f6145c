#pragma once
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace engine {

// Runs task(0) … task(count − 1) at once: task(0) on the calling thread, the others on threads of
// their own. When the system gives no more threads, the tasks left run on the calling thread
// after task(0), so the work is done either way. Returns when every task is done. Tasks must not
// throw.
inline void RunTasks(int count, const std::function<void(int)>& task) {
    std::vector<std::thread> threads;
    int started = 1;
    try {
        threads.reserve(count > 1 ? static_cast<size_t>(count - 1) : 0);
        for (; started < count; ++started) threads.emplace_back(task, started);
    } catch (const std::exception&) {
        // fewer threads than asked: the rest below
    }
    task(0);
    for (int i = started; i < count; ++i) task(i);
    for (std::thread& t : threads) t.join();
}

}  // namespace engine
