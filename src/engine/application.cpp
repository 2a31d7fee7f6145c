/*
 * Holds the process-wide paths, version and quit flag, and finds files through them. Asset lookups
 * try the content folder first and the generated assets second, either by one stat per root or,
 * for many names in one folder, through AssetFolderProbe, which keeps each root's folder open and
 * listed. The paths are plain globals, so their setters should run before the code that reads
 * them; a probe keeps the roots it was built with.
 */
#include "engine/application.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {
std::string g_version = FL_VERSION;
std::string g_dataPath;
std::string g_contentPath = std::string(FL_SOURCE_DIR) + "/content";
// Read once during static initialisation; changing the variable later has no effect, but the
// setter does. An empty value counts as unset.
std::string g_assetsPath = [] {
    if (const char* env = std::getenv("FRONTLINE_ASSETS"); env && *env) return std::string(env);
    return std::string(FL_ASSETS_DIR);
}();
bool g_quit = false;
std::function<bool(const std::string&)> g_requester;
}  // namespace

const std::string& Application::version() { return g_version; }
void Application::SetVersion(std::string v) { g_version = std::move(v); }

std::string Application::DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/frontline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/frontline";
    // With neither variable set, the folder is relative to the working directory.
    return "frontline-data";
}

const std::string& Application::persistentDataPath() {
    // Worked out on first use, so a path set earlier wins. Setting an empty path brings the
    // default back on the next call.
    if (g_dataPath.empty()) g_dataPath = DefaultDataPath();
    return g_dataPath;
}
void Application::SetPersistentDataPath(std::string path) { g_dataPath = std::move(path); }

const std::string& Application::contentPath() { return g_contentPath; }
void Application::SetContentPath(std::string path) { g_contentPath = std::move(path); }

const std::string& Application::generatedAssetsPath() { return g_assetsPath; }
void Application::SetGeneratedAssetsPath(std::string path) { g_assetsPath = std::move(path); }

std::string Application::FindAsset(const std::string& relative) {
    std::string p;
    for (const std::string* root : {&g_contentPath, &g_assetsPath}) {
        // An empty root would turn "sprites/a.png" into "/sprites/a.png", at the top of the file
        // system.
        if (root->empty()) continue;
        p.assign(*root).append("/").append(relative);
        // stat() itself: std::filesystem splits the path into its parts first, at many times the cost.
        struct stat st;
        // A folder of that name does not count, and the search goes on to the next root.
        if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return p;
    }
    return {};
}

AssetFolderProbe::AssetFolderProbe(std::string folder) : folder_(std::move(folder)) {
#ifndef __EMSCRIPTEN__  // the browser's files are in memory: FindAsset costs no walk there
    for (const std::string* root : {&g_contentPath, &g_assetsPath}) {
        Root r;
        if (!root->empty()) r.fd = ::open((*root + "/" + folder_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (r.fd >= 0) {
            // closedir also closes the descriptor its stream was given, so the listing runs on a
            // duplicate and r.fd stays open for Has.
            if (DIR* dir = ::fdopendir(::dup(r.fd))) {
                while (const dirent* e = ::readdir(dir)) r.names.emplace(e->d_name);
                ::closedir(dir);
            } else {
                ::close(r.fd);
                r.fd = -1;
            }
        }
        // Added even when the folder could not be opened: an empty roots_ tells Has that no
        // listing was made and FindAsset must answer.
        roots_.push_back(std::move(r));
    }
#endif
}

AssetFolderProbe::~AssetFolderProbe() {
    // Root does not close its own descriptor, so moving one into roots_ is harmless; the probe
    // closes it here, once, as it cannot be copied.
    for (const Root& r : roots_)
        if (r.fd >= 0) ::close(r.fd);
}

// Direct names are checked against the listing taken at construction, so files added later are not
// found. Names with a slash skip the listing and go straight to the file system.
bool AssetFolderProbe::Has(const std::string& name) const {
    if (roots_.empty()) return !Application::FindAsset(folder_ + "/" + name).empty();
    const bool nested = name.find('/') != std::string::npos;  // below the folder: not in its listing
    for (const Root& r : roots_) {
        if (r.fd < 0 || (!nested && !r.names.count(name))) continue;
        struct stat st;  // a listed name may be a folder, or a link to one or to nothing
        if (::fstatat(r.fd, name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode)) return true;
    }
    return false;
}

// The requester is tested first because calling an empty std::function throws.
bool Application::RequestAsset(const std::string& relative) { return g_requester && g_requester(relative); }
void Application::SetAssetRequester(std::function<bool(const std::string& relative)> requester) {
    g_requester = std::move(requester);
}

// Only raises a flag, which stays up until ClearQuit; the run ends when the code polling
// quitRequested acts on it.
void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::ClearQuit() { g_quit = false; }

void Application::OpenURL(const std::string& url) {
    auto startsWith = [&](const char* scheme) { return url.rfind(scheme, 0) == 0 && url.size() > std::strlen(scheme); };
    if (!startsWith("https://") && !startsWith("http://")) {
        Log::Info("OpenURL: {} is not a web address (http or https); nothing is opened", url.empty() ? "(none)" : url);
        return;
    }
    Log::Info("OpenURL: {}", url);
    // Before the engine is initialised there is no backend to ask, so the request is only logged.
    if (Engine::Get().initialized()) Engine::Get().backend().OpenURL(url);
}

std::string Application::ResolveDataPath(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    // With the data folder "/d", "shots/a.png" becomes "/d/shots/a.png".
    return (std::filesystem::path(persistentDataPath()) / p).string();
}

}  // namespace engine
