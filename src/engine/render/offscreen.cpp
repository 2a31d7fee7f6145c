/*
 * Paints one frame of the current scene into a surface in memory and saves the part inside the
 * given rectangle to a file.
 */
#include "engine/backend/offscreen.h"

#include "engine/camera.h"
#include "engine/render/capture.h"
#include "engine/render/scene_painter.h"

namespace engine {

bool RenderOffscreenPng(const Rect& screenRect, const std::string& path, std::string* error) {
    SDL_Rect px;
    // Nothing is allocated yet, so a refused rectangle can return without cleanup.
    if (!CapturePixels(screenRect, &px, error)) return false;
    // A software renderer over a plain surface: no display and no video subsystem needed.
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, Screen::width(), Screen::height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!screen) {
        if (error) *error = std::string("cannot make the offscreen image: ") + SDL_GetError();
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    if (!renderer) {
        if (error) *error = std::string("cannot make the offscreen renderer: ") + SDL_GetError();
        SDL_FreeSurface(screen);
        return false;
    }
    bool ok = false;
    {
        // The painter's caches are built on this renderer, so the inner scope ends them before it
        // is destroyed.
        ScenePainter painter(renderer);
        if (painter.Init(error)) {
            painter.Paint();
            ok = SaveRenderedPng(renderer, px, path, error);
        }
    }
    // Reached on failure too; the renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    return ok;
}

}  // namespace engine
