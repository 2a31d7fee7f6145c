#include "app/content_check_command.h"

#include <algorithm>
#include <fmt/format.h>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/main_scene.h"
#include "data/content_check.h"
#include "data/content_loader.h"
#include "data/content_paths.h"
#include "data/localizations_data.h"
#include "data/json_helper.h"
#include "devtools/resource_object.h"
#include "engine/application.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "services/root_system.h"

namespace fs = std::filesystem;

namespace {

// Hangul syllables or letters: a Korean source text that the localization table must cover.
bool HasHangul(const std::string& text) {
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(text[i]);
        unsigned char b = static_cast<unsigned char>(text[i + 1]);
        uint32_t cp = 0;
        if ((a & 0xF0) == 0xE0) cp = ((a & 0x0F) << 12) | ((b & 0x3F) << 6) | (static_cast<unsigned char>(text[i + 2]) & 0x3F);
        if ((cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0x3131 && cp <= 0x318E)) return true;
    }
    return false;
}

// Every Korean text of the main screen as its builder writes it, before start-up translates it,
// that has no row in the localization table. Run only on content whose tables load.
std::vector<std::string> UntranslatedScreenTexts(const std::string& contentDir) {
    std::set<std::string> keys;
    TextAsset texts = ReadTextAsset(contentDir + "/" + kLocalizationFile);
    for (const LocalizationsData& row : JsonHelper::FromJson<LocalizationsData>(texts.text, true, texts.path))
        keys.insert(row.uid);

    engine::Engine& eng = engine::Engine::Get();
    bool started = !eng.initialized();
    if (started) eng.Init(std::make_unique<engine::HeadlessBackend>());
    std::string savedDir = ContentDir();
    SetContentDir(contentDir);
    ResetMainSceneContent();
    RegisterMainScene();
    std::set<std::string> missing;
    eng.LoadSceneNow("Main");
    if (RootSystem* root = RootSystem::Inst(); root && root->mainUI)
        for (engine::Text* text : root->mainUI->GetComponentsInChildren<engine::Text>(true))
            if (HasHangul(text->text) && !keys.count(text->text)) missing.insert(text->text);
    engine::Scene::Current().Clear();
    SetContentDir(savedDir);
    ResetMainSceneContent();
    if (started) eng.Shutdown();
    return {missing.begin(), missing.end()};
}

}  // namespace

int ContentCheckCommand(const std::string& contentDir, std::ostream& out, std::ostream& err) {
    // Held back so that the tables' verdict line comes after every other finding.
    std::ostringstream tablesOut;
    int code = ContentCheck(contentDir, tablesOut, err);
    bool extra = false;

    fs::path magics = fs::path(contentDir) / "Magics";
    if (fs::is_directory(magics)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(magics))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        // Resources load into a scene; a headless one holds them while they are checked.
        engine::Engine& eng = engine::Engine::Get();
        bool started = !eng.initialized();
        if (started) eng.Init(std::make_unique<engine::HeadlessBackend>());
        std::string saved = engine::Application::contentPath();
        engine::Application::SetContentPath(contentDir);
        for (const fs::path& f : files) {
            std::string missing;
            try {
                LoadResourceTemplate("Magics/" + f.stem().string(), &missing);
            } catch (const std::exception& e) {
                out << e.what() << "\n";
                extra = true;
            }
        }
        engine::Application::SetContentPath(saved);
        if (started) eng.Shutdown();
    }

    if (code == 0) {
        for (const std::string& text : UntranslatedScreenTexts(contentDir)) {
            out << fmt::format("{}/{}: no row for the screen text \"{}\"\n", contentDir, kLocalizationFile, text);
            extra = true;
        }
    }

    std::string verdict = tablesOut.str();
    if (extra && code == 0) {
        // The tables were fine; the other files were not.
        out << "content has errors in its resources or screen texts\n";
        return 1;
    }
    out << verdict;
    return extra ? 1 : code;
}
