#include "engine/application.h"
#include "engine/render/ui_font.h"

namespace engine {

// A browser has no font lookup the game can use: the build packages a face cut down to every
// character the game's texts use (fonts/ui.otf among the generated assets).
bool FindFontCovering(const std::vector<std::string>& /*families*/, const std::u32string& /*required*/, FontFace* out,
                      std::string* error) {
    std::string file = Application::FindAsset("fonts/ui.otf");
    if (file.empty()) {
        if (error) *error = "the packaged font fonts/ui.otf is missing from " + Application::generatedAssetsPath();
        return false;
    }
    out->file = file;
    out->index = 0;
    return true;
}

}  // namespace engine
