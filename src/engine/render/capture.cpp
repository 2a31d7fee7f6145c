#include "engine/render/capture.h"

#include "engine/application.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/camera.h"
#include "engine/log.h"

namespace engine {

bool CapturePixels(const Rect& r, SDL_Rect* out, std::string* error) {
    auto describe = [](long x, long y, long w, long h) { return fmt::format("({}, {}) {}x{}", x, y, w, h); };
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height) ||
        r.width < 0.5f || r.height < 0.5f) {
        if (error) *error = fmt::format("capture rectangle ({}, {}) {}x{} is empty", r.x, r.y, r.width, r.height);
        return false;
    }
    long x0 = std::lround(r.x), y0 = std::lround(r.y);
    long x1 = x0 + std::lround(r.width), y1 = y0 + std::lround(r.height);
    long cx0 = std::max(x0, 0L), cy0 = std::max(y0, 0L);
    long cx1 = std::min(x1, static_cast<long>(Screen::width())), cy1 = std::min(y1, static_cast<long>(Screen::height()));
    if (cx1 <= cx0 || cy1 <= cy0) {
        if (error)
            *error = "capture rectangle " + describe(x0, y0, x1 - x0, y1 - y0) + " lies outside the " +
                     std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " screen";
        return false;
    }
    if (cx0 != x0 || cy0 != y0 || cx1 != x1 || cy1 != y1)
        Log::Info("capture rectangle {} clipped to the screen: {}", describe(x0, y0, x1 - x0, y1 - y0),
                  describe(cx0, cy0, cx1 - cx0, cy1 - cy0));
    out->x = static_cast<int>(cx0);
    out->y = static_cast<int>(Screen::height() - cy1);
    out->w = static_cast<int>(cx1 - cx0);
    out->h = static_cast<int>(cy1 - cy0);
    return true;
}

bool SaveSurfacePng(SDL_Surface* surface, const std::string& givenPath, std::string* error) {
    if (givenPath.empty()) {
        if (error) *error = "no file name given for the PNG";
        return false;
    }
    // Captures named by a relative path land in the data folder, like the engine's own.
    const std::string path = Application::ResolveDataPath(givenPath);
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            if (error) *error = "cannot create folder " + parent.string() + ": " + ec.message();
            return false;
        }
    }
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        if (error) *error = "cannot write PNG " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

bool SaveRenderedPng(SDL_Renderer* renderer, const SDL_Rect& px, const std::string& path, std::string* error) {
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, px.w, px.h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = part && SDL_RenderReadPixels(renderer, &px, SDL_PIXELFORMAT_ARGB8888, part->pixels, part->pitch) == 0;
    if (ok) ok = SaveSurfacePng(part, path, error);
    else if (error) *error = std::string("cannot read the screen pixels: ") + SDL_GetError();
    if (part) SDL_FreeSurface(part);
    return ok;
}

}  // namespace engine
