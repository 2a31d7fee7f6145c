#pragma once
#include <string>

#include "engine/math.h"

namespace engine {

// Draws the current scene as the player would see it into an offscreen 1280x720 image and writes
// the part inside screenRect (pixels, origin lower left) as PNG. Needs no display.
bool RenderOffscreenPng(const Rect& screenRect, const std::string& path, std::string* error);

}  // namespace engine
