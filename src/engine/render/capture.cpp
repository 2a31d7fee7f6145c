/*
 * Turns a game-screen rectangle into renderer pixels and writes pixels or surfaces as PNG files.
 * SaveRenderedPng reads the renderer into a temporary surface and passes it to SaveSurfacePng,
 * which settles the path, creates the folder and calls WritePng. With zlib, WritePng encodes the
 * whole image in memory, its bands of rows compressed in parallel and joined in order, and then
 * writes the file; otherwise SDL_image does the work. Failures come back as false, with a reason
 * where the caller gave a string for it.
 */
#include "engine/render/capture.h"

#include "engine/application.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#if __has_include(<zlib.h>) && !defined(__EMSCRIPTEN__)
#include <zlib.h>

#include <new>
#include <thread>
#include <vector>

#include "engine/parallel.h"
#define FL_HAVE_ZLIB 1
#endif

#include "engine/camera.h"
#include "engine/log.h"

namespace engine {

bool CapturePixels(const Rect& r, SDL_Rect* out, std::string* error) {
    auto describe = [](long x, long y, long w, long h) { return fmt::format("({}, {}) {}x{}", x, y, w, h); };
    // NaN and infinity are turned away before lround, which has no defined result for them. A side
    // under half a pixel would round to 0, while 0.5 rounds up to 1.
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height) ||
        r.width < 0.5f || r.height < 0.5f) {
        if (error) *error = fmt::format("capture rectangle ({}, {}) {}x{} is empty", r.x, r.y, r.width, r.height);
        return false;
    }
    long x0 = std::lround(r.x), y0 = std::lround(r.y);
    // The size is rounded by itself, so it does not change with the fraction of the position: x
    // 10.4 and width 20.4 give 10 to 30, where rounding the far edge 30.8 would give 31.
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
    // Flips the axis: the upper edge cy1 becomes the distance from the top. On a screen 720 high,
    // a rectangle from y 100 to 300 starts at row 420.
    out->y = static_cast<int>(Screen::height() - cy1);
    out->w = static_cast<int>(cx1 - cx0);
    out->h = static_cast<int>(cy1 - cy0);
    return true;
}

namespace {
#ifdef FL_HAVE_ZLIB
// PNG and zlib store their numbers with the highest byte first.
void PutBig32(std::vector<Uint8>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<Uint8>(v >> shift));
}

// The length counts the data alone, but the CRC covers the type and the data, so `start` is taken
// after the length is written.
void PutChunk(std::vector<Uint8>& out, const char* type, const Uint8* data, size_t size) {
    PutBig32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    PutBig32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// One band of rows filtered (each row against the one above) and deflated at zlib's fastest
// level into a raw stream that ends on a byte boundary, the last band with the final block.
struct Band {
    int y0 = 0, y1 = 0;
    bool last = false;
    std::vector<Uint8> deflated;
    // Checksum of this band's filtered bytes alone; EncodePng combines it with the others, for
    // which it also needs filteredSize.
    uLong adler = 1;
    size_t filteredSize = 0;
    // Stays false unless the whole band was compressed, so an early return or a failed allocation
    // counts as failure.
    bool ok = false;
};

// `channels` is what goes into the file, 3 or 4; the source pixels are 4 bytes apart either way,
// so 3 just skips the alpha.
template <int channels>
void DeflateBand(const Uint8* pixels, int pitch, int width, Band* band) {
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    // One more byte per row, for the filter type that leads it.
    std::vector<Uint8> filtered((rowBytes + 1) * static_cast<size_t>(band->y1 - band->y0));
    Uint8* out = filtered.data();
    for (int y = band->y0; y < band->y1; ++y) {
        const Uint8* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        // The row above may belong to the band before. It is read from the source image, not from
        // that band's output, so no band waits for another.
        const Uint8* above = y > 0 ? row - pitch : nullptr;
        *out++ = above ? 2 : 0;  // filter Up; the first row of the image as it is
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // The difference wraps at 256: 10 below a 20 is stored as 246, and the reader's
                // addition wraps back to 10.
                const Uint8 v = row[x * 4 + c];
                *out++ = above ? static_cast<Uint8>(v - above[x * 4 + c]) : v;
            }
    }
    band->filteredSize = filtered.size();
    band->adler = adler32(1, filtered.data(), static_cast<uInt>(filtered.size()));
    z_stream z{};
    // Negative window bits give a raw stream without header or checksum, since EncodePng writes
    // one of each around all the bands.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    // The extra bytes leave room for the empty block that a sync flush appends.
    band->deflated.resize(deflateBound(&z, filtered.size()) + 16);
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    z.next_out = band->deflated.data();
    z.avail_out = static_cast<uInt>(band->deflated.size());
    const int rc = deflate(&z, band->last ? Z_FINISH : Z_SYNC_FLUSH);
    // The last band must reach the end of its stream; the others must have taken in all their
    // input.
    band->ok = band->last ? rc == Z_STREAM_END : rc == Z_OK && z.avail_in == 0;
    band->deflated.resize(z.total_out);
    deflateEnd(&z);
}

// A PNG of the image's pixels (ARGB8888 or ABGR8888 in memory order R, G, B, A): RGB when every
// pixel is opaque, RGBA otherwise; rows filtered Up and deflated at zlib's fastest level, in bands
// on as many threads as there are cores (up to four) joined into one zlib stream, as pigz does.
// A screen is written in a few milliseconds, in a file about twice the size of the smallest.
bool EncodePng(const SDL_Surface* rgba, std::vector<Uint8>* png) {
    const int w = rgba->w, h = rgba->h;
    const auto* pixels = static_cast<const Uint8*>(rgba->pixels);
    bool opaque = true;
    for (int y = 0; opaque && y < h; ++y) {
        const Uint8* row = pixels + static_cast<ptrdiff_t>(y) * rgba->pitch;
        // One pixel that is not opaque settles it, and the outer loop stops after that row.
        for (int x = 0; x < w; ++x) opaque = opaque && row[x * 4 + 3] == 255;
    }
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may report 0, which the clamp turns into one band. With 8 cores, 720
    // rows give min(8, 11), clamped to 4; an image under 128 rows stays in one band.
    const int bands = std::clamp(std::min(cores, h / 64), 1, 4);
    std::vector<Band> work(static_cast<size_t>(bands));
    for (int i = 0; i < bands; ++i) {
        // Each band ends where the next begins, and the remainder is spread: 202 rows in 3 bands
        // split at 67 and 134, giving 67, 67 and 68 rows.
        work[static_cast<size_t>(i)].y0 = h * i / bands;
        work[static_cast<size_t>(i)].y1 = h * (i + 1) / bands;
        work[static_cast<size_t>(i)].last = i == bands - 1;
    }
    auto deflateBand = opaque ? DeflateBand<3> : DeflateBand<4>;
    // RunTasks does not allow a task to throw, so a failed allocation is caught inside. Each task
    // writes to its own Band, which needs no lock.
    RunTasks(bands, [&](int i) {
        try {
            deflateBand(pixels, rgba->pitch, w, &work[static_cast<size_t>(i)]);
        } catch (const std::bad_alloc&) {
            // the band stays not ok: the capture fails with a message
        }
    });

    std::vector<Uint8> idat = {0x78, 0x01};  // deflate, 32K window, fastest
    uLong adler = 1;
    for (const Band& b : work) {
        if (!b.ok) return false;
        idat.insert(idat.end(), b.deflated.begin(), b.deflated.end());
        // The order of the bands matters here as much as in the data: the combined checksum must
        // equal that of all filtered rows from top to bottom.
        adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.filteredSize));
    }
    PutBig32(idat, static_cast<uint32_t>(adler));

    png->clear();
    const Uint8 signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png->insert(png->end(), signature, signature + 8);
    std::vector<Uint8> ihdr;
    PutBig32(ihdr, static_cast<uint32_t>(w));
    PutBig32(ihdr, static_cast<uint32_t>(h));
    // The colour type must agree with the channel count chosen for deflateBand above.
    ihdr.insert(ihdr.end(), {8, static_cast<Uint8>(opaque ? 2 : 6), 0, 0, 0});  // 8 bits, RGB(A)
    PutChunk(*png, "IHDR", ihdr.data(), ihdr.size());
    PutChunk(*png, "IDAT", idat.data(), idat.size());
    PutChunk(*png, "IEND", nullptr, 0);
    return true;
}

bool WritePng(SDL_Surface* surface, const std::string& path, std::string* error) {
    // EncodePng relies on 4-byte pixels with alpha last. A surface already in this format is used
    // as it is and stays the caller's; just a converted copy is freed below.
    bool converted = surface->format->format != SDL_PIXELFORMAT_ABGR8888;
    SDL_Surface* rgba = converted ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0) : surface;
    if (!rgba) {
        if (error) *error = std::string("cannot convert the image: ") + SDL_GetError();
        return false;
    }
    // Encoded before the file is opened, so a failed compression leaves an existing file
    // untouched.
    std::vector<Uint8> png;
    bool encoded = EncodePng(rgba, &png);
    if (converted) SDL_FreeSurface(rgba);
    if (!encoded) {
        if (error) *error = "cannot compress PNG " + path;
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot write PNG " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing writes out what is still buffered, so a full disk may show up only here.
    if (std::fclose(file) != 0) ok = false;
    if (!ok && error) *error = "cannot write PNG " + path + ": " + std::strerror(errno);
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
        // The error_code overload reports failure instead of throwing; a folder that already
        // exists is no error.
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
    // A failed surface creation stops the chain before `part` is used, and SDL_GetError then gives
    // the reason for either failure. Past this point SaveSurfacePng fills in its own reason.
    bool ok = part && SDL_RenderReadPixels(renderer, &px, SDL_PIXELFORMAT_ABGR8888, part->pixels, part->pitch) == 0;
    if (ok) ok = SaveSurfacePng(part, path, error);
    else if (error) *error = std::string("cannot read the screen pixels: ") + SDL_GetError();
    if (part) SDL_FreeSurface(part);
    return ok;
}

}  // namespace engine
