#pragma once
#include <string>

// A text file shipped with the game; the path names it in load errors.
struct TextAsset {
    std::string path;
    std::string text;
};
