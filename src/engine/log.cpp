#include "engine/log.h"

#include <cstdio>
#include <memory>

// Leaks the sanitizer build passes over. The leak checker reads them from the program itself,
// so they live in a file every program links.
#if defined(__SANITIZE_ADDRESS__)
#define FL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FL_LEAK_CHECKED 1
#endif
#endif
#ifdef FL_LEAK_CHECKED
// fontconfig loses a few bytes while parsing its own configuration files; not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace engine {
namespace {
FILE* g_file = nullptr;
bool g_quiet = false;
std::unique_ptr<std::vector<std::string>> g_capture;
}  // namespace

void Log::OpenFile(const std::string& path) {
    CloseFile();
    g_file = std::fopen(path.c_str(), "a");
}

void Log::CloseFile() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

void Log::Write(std::string_view line) {
    if (!g_quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (g_file) {
        std::fwrite(line.data(), 1, line.size(), g_file);
        std::fputc('\n', g_file);
        std::fflush(g_file);
    }
    if (g_capture) g_capture->emplace_back(line);
}

void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

void Log::StartCapture() { g_capture = std::make_unique<std::vector<std::string>>(); }

std::vector<std::string> Log::StopCapture() {
    std::vector<std::string> out;
    if (g_capture) out = std::move(*g_capture);
    g_capture.reset();
    return out;
}

}  // namespace engine
