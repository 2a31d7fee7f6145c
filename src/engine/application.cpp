#include "engine/application.h"

#include <cstdlib>
#include <filesystem>

#include "engine/log.h"

namespace engine {

namespace {
std::string g_version = FL_VERSION;
std::string g_dataPath;
std::string g_contentPath = std::string(FL_SOURCE_DIR) + "/content";
bool g_quit = false;
}  // namespace

const std::string& Application::version() { return g_version; }
void Application::SetVersion(std::string v) { g_version = std::move(v); }

std::string Application::DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/frontline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/frontline";
    return "frontline-data";
}

const std::string& Application::persistentDataPath() {
    if (g_dataPath.empty()) g_dataPath = DefaultDataPath();
    return g_dataPath;
}
void Application::SetPersistentDataPath(std::string path) { g_dataPath = std::move(path); }

const std::string& Application::contentPath() { return g_contentPath; }
void Application::SetContentPath(std::string path) { g_contentPath = std::move(path); }

void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::ClearQuit() { g_quit = false; }

void Application::OpenURL(const std::string& url) { Log::Info("OpenURL: {}", url); }

std::string Application::ResolveDataPath(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    return (std::filesystem::path(persistentDataPath()) / p).string();
}

}  // namespace engine
