#include "app/content_check_command.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "battle/unit_templates.h"
#include "data/content_check.h"
#include "devtools/resource_object.h"
#include "engine/application.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/game_object.h"

namespace fs = std::filesystem;

int ContentCheckCommand(const std::string& contentDir, std::ostream& out, std::ostream& err) {
    // Held back so that the tables' verdict line comes after every other finding.
    std::ostringstream tablesOut;
    int code = ContentCheck(contentDir, tablesOut, err);
    bool extra = false;

    fs::path templates = fs::path(contentDir) / "unit_templates.json";
    if (fs::exists(templates)) {
        std::ifstream in(templates, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            ParseUnitTemplates(text.str(), templates.string());
        } catch (const std::exception& e) {
            out << e.what() << "\n";
            extra = true;
        }
    }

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

    std::string verdict = tablesOut.str();
    if (extra && code == 0) {
        // The tables were fine; the other files were not.
        out << "content has errors in its templates or resources\n";
        return 1;
    }
    out << verdict;
    return extra ? 1 : code;
}
