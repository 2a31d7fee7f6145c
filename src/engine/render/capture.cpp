#include "engine/render/capture.h"

#include "engine/application.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#if __has_include(<png.h>)
#include <png.h>
#define FL_HAVE_LIBPNG 1
#endif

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

namespace {
#ifdef FL_HAVE_LIBPNG
// libpng reports failures by jumping back here; nothing to unwind in this frame.
bool WriteRows(png_structp png, png_infop info, FILE* file, const SDL_Surface* rgba) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba->w), static_cast<png_uint_32>(rgba->h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    for (int y = 0; y < rgba->h; ++y)
        png_write_row(png, static_cast<png_const_bytep>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch);
    png_write_end(png, nullptr);
    return true;
}

// RGBA, 8 bits a channel, as SDL_image writes it, but with zlib's fastest level and one cheap
// filter: a whole screen is written four times faster, in a file about twice the size.
bool WritePng(SDL_Surface* surface, const std::string& path, std::string* error) {
    bool converted = surface->format->format != SDL_PIXELFORMAT_ABGR8888;
    SDL_Surface* rgba = converted ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0) : surface;
    if (!rgba) {
        if (error) *error = std::string("cannot convert the image: ") + SDL_GetError();
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot write PNG " + path + ": " + std::strerror(errno);
        if (converted) SDL_FreeSurface(rgba);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && WriteRows(png, info, file, rgba);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(file) != 0) ok = false;
    if (converted) SDL_FreeSurface(rgba);
    if (!ok && error) *error = "cannot write PNG " + path;
    return ok;
}
#else
bool WritePng(SDL_Surface* surface, const std::string& path, std::string* error) {
    if (IMG_SavePNG(surface, path.c_str()) == 0) return true;
    if (error) *error = "cannot write PNG " + path + ": " + IMG_GetError();
    return false;
}
#endif
}  // namespace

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
    return WritePng(surface, path, error);
}

bool SaveRenderedPng(SDL_Renderer* renderer, const SDL_Rect& px, const std::string& path, std::string* error) {
    // Read in the byte order the PNG is written in.
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, px.w, px.h, 32, SDL_PIXELFORMAT_ABGR8888);
    bool ok = part && SDL_RenderReadPixels(renderer, &px, SDL_PIXELFORMAT_ABGR8888, part->pixels, part->pitch) == 0;
    if (ok) ok = SaveSurfacePng(part, path, error);
    else if (error) *error = std::string("cannot read the screen pixels: ") + SDL_GetError();
    if (part) SDL_FreeSurface(part);
    return ok;
}

}  // namespace engine
