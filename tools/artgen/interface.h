#pragma once
// The interface skin: panels, button faces, the text field, shadows, and the glyphs of the
// buttons (under sprites/ui and sprites/icons/ui).
#include <filesystem>
#include <string>
#include <vector>

namespace art {

// The names of the button glyphs, each drawn as sprites/icons/ui/<name>.png.
const std::vector<std::string>& UiIconNames();

void DrawInterface(const std::filesystem::path& spritesDir);

}  // namespace art
