/*
 * Answers every capture request with a plain failure and writes no file.
 */
#include "engine/backend/offscreen.h"

namespace engine {

bool RenderOffscreenPng(const Rect&, const std::string&, std::string* error) {
    if (error) *error = "offscreen drawing is not built in";
    return false;
}

}  // namespace engine
