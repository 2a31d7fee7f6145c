// The video driver of the game's program: the module beside the program, loaded on first use.
// Built only into that program (FL_VIDEO_MODULE); elsewhere the driver is linked in whole.
#ifdef FL_VIDEO_MODULE
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/backend/video.h"

namespace engine {

namespace {
std::string ModulePath() {
    char self[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
    return dir + "/" FL_VIDEO_MODULE;
}

std::once_flag g_loaded;
const VideoDriver* g_driver = nullptr;
std::string g_failure;

void Load() {
    std::string path = ModulePath();
    // Lazily bound: a command that draws one frame calls a small part of SDL.
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        g_failure = "cannot load the video module " + path + ": " + ::dlerror();
        return;
    }
    using Entry = const VideoDriver* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(module, "fl_video_driver"));
    if (!entry) {
        g_failure = "the video module " + path + " has no entry point";
        return;
    }
    g_driver = entry();
}
}  // namespace

void PreloadVideo() {
    // Waited for by Video(), or when the program ends.
    static std::future<void> loading = [] {
        try {
            return std::async(std::launch::async, [] { std::call_once(g_loaded, Load); });
        } catch (const std::system_error&) {
            return std::future<void>();  // no thread to spare: Video() loads it when asked
        }
    }();
}

const VideoDriver& Video() {
    std::call_once(g_loaded, Load);
    if (!g_driver) throw std::runtime_error(g_failure);
    return *g_driver;
}

}  // namespace engine
#endif
