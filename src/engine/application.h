#pragma once
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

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
    // Where the assets made at build time live (sprites/, sounds/ ...): the build's assets
    // folder unless --assets or FRONTLINE_ASSETS names another.
    static const std::string& generatedAssetsPath();
    static void SetGeneratedAssetsPath(std::string path);
    // The file at `relative` (such as "sprites/arrow.png") in the content folder, else in the
    // generated assets; empty when neither has it. Hand-made content wins over generated.
    static std::string FindAsset(const std::string& relative);
    // Asks for a generated asset that is not there yet, on a platform that brings some in on
    // first use (the browser's page downloads them then); true while it is on its way, false
    // when it will not come. Without a requester (the desktop has every asset), false.
    static bool RequestAsset(const std::string& relative);
    static void SetAssetRequester(std::function<bool(const std::string& relative)> requester);
    static std::string DefaultDataPath();

    static inline int targetFrameRate = 60;
    static void Quit();
    static bool quitRequested();
    static void ClearQuit();
    // Asks the platform's browser to open a web page (the window's driver; headless runs only log
    // the request). Only http and https addresses are opened: the address names a page, never a
    // file or a program.
    static void OpenURL(const std::string& url);
    // Resolves a relative path against the data folder.
    static std::string ResolveDataPath(const std::string& path);
};

// Whether FindAsset(folder + "/" + name) finds a file, for many names of one folder (a build of
// the unit templates asks for a hundred images, most of them not there): each root's listing of
// the folder is read once, where a stat() per name walked its whole path every time.
class AssetFolderProbe {
public:
    explicit AssetFolderProbe(std::string folder);
    ~AssetFolderProbe();
    AssetFolderProbe(const AssetFolderProbe&) = delete;
    AssetFolderProbe& operator=(const AssetFolderProbe&) = delete;
    bool Has(const std::string& name) const;

private:
    struct Root {
        int fd = -1;  // the folder, open for lookups relative to it
        std::unordered_set<std::string> names;
    };
    std::string folder_;
    std::vector<Root> roots_;
};

}  // namespace engine
