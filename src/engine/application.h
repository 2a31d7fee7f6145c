#pragma once
#include <string>

namespace engine {

class Application {
public:
    static const std::string& version();
    static void SetVersion(std::string v);
    // Where the player's store, the log and captures live (--data-dir, else XDG data home).
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // Where content files and sample resources live (--content, else the shipped content/).
    static const std::string& contentPath();
    static void SetContentPath(std::string path);
    static std::string DefaultDataPath();

    static inline int targetFrameRate = 60;
    static void Quit();
    static bool quitRequested();
    static void ClearQuit();
    // Logged only: the game has no browser of its own.
    static void OpenURL(const std::string& url);
    // Resolves a relative path against the data folder.
    static std::string ResolveDataPath(const std::string& path);
};

}  // namespace engine
