#pragma once
// Developer log: English lines to stderr and to frontline.log in the data folder.
// Nothing here is ever shown to the player.
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    // Opens (appends to) the log file; before this is called lines go to stderr only.
    static void OpenFile(const std::string& path);
    static void CloseFile();
    static void Write(std::string_view line);
    // Silences stderr (tests); the file and the captured lines still get everything.
    static void SetQuiet(bool quiet);
    // Keeps every line in memory so tests can assert on what was logged.
    static void StartCapture();
    static std::vector<std::string> StopCapture();

    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(fmt::format(f, std::forward<Args>(args)...));
    }
};

}  // namespace engine
