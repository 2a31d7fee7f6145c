/*
 * Keeps the content folder as one process-wide string; trailing slashes are cut so joined paths
 * get one separator, though a lone "/" stays.
 */
#include "data/content_paths.h"

namespace {

std::string& Dir() {
    static std::string dir = FL_SOURCE_DIR "/content";
    return dir;
}

}  // namespace

void SetContentDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    Dir() = std::move(dir);
}

const std::string& ContentDir() { return Dir(); }

std::string ContentPath(std::string_view file) { return ContentDir() + "/" + std::string(file); }
