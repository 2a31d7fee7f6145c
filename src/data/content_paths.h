#pragma once
// The folder the game's content files are read from, for the whole process. Defaults to the
// repository's content/ folder; `--content DIR` replaces it before anything is loaded.
#include <string>
#include <string_view>

void SetContentDir(std::string dir);
const std::string& ContentDir();
// `file` inside the content folder.
std::string ContentPath(std::string_view file);

// File names inside a content folder.
inline constexpr const char* kUnitsFile = "units.json";
inline constexpr const char* kLocalizationFile = "localization.json";
inline constexpr const char* kStagesFile = "stages.json";
inline constexpr const char* kStatTreeFile = "stattree.json";
inline constexpr const char* kUnitTemplatesFile = "unit_templates.json";
