#pragma once
#include <string>

#include <SDL.h>

#include "engine/math.h"

namespace engine {

// The pixels of a capture: a game-screen rectangle (origin lower left) rounded to whole pixels
// and clipped to the 1280x720 screen, as a top-left-origin SDL rectangle. Clipping is logged.
// False with a reason when nothing of it is on the screen.
bool CapturePixels(const Rect& screenRect, SDL_Rect* out, std::string* error);

// Writes a surface as PNG, creating missing folders. False with a reason.
bool SaveSurfacePng(SDL_Surface* surface, const std::string& path, std::string* error);

// Reads the pixels of `px` from what the renderer has drawn into its current target and writes
// them as PNG. False with a reason.
bool SaveRenderedPng(SDL_Renderer* renderer, const SDL_Rect& px, const std::string& path, std::string* error);

}  // namespace engine
