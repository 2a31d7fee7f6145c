/*
 * Turns sprite names into textures, looked for first among past results, then as an image file,
 * then as part of a shared sheet. Get gives an image a texture of its own; GetPacked first tries
 * to cut it down into an atlas page, and otherwise points at the texture of an entry. Failures are
 * stored with a null texture and not looked up again, while an image whose sheet is on its way is
 * not stored. Prefetch is optional and fills a store of decoded surfaces that ReadImage empties.
 * UniformBlock and UniformColour need the pixels MakeEntry keeps when the cache does not pack.
 */
#include "engine/render/sprite_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/parallel.h"
#include "engine/render/draw_list.h"
#include "engine/sprite_renderer.h"

namespace engine {

// Frees the surfaces nobody took, the kept pixels, the blocks, the single textures and the pages.
// packed_ is left out because its textures belong to entries_ or pages_ and would be destroyed
// twice. The renderer must still exist here, as SDL destroys a renderer's textures along with it.
SpriteCache::~SpriteCache() {
    for (auto& [name, image] : prefetched_) SDL_FreeSurface(image);
    for (auto& [texture, image] : pixels_) SDL_FreeSurface(image);
    for (auto& [key, block] : blocks_)
        if (block) SDL_DestroyTexture(block);
    for (auto& [name, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (Page& page : pages_) SDL_DestroyTexture(page.texture);
    DrawList::NoteTextureDestroyed();
}

// The name as given wins over the same name in an image folder, and the folders are tried in order
// until one has the file. Folder and name are joined with nothing between them, so a folder must
// bring its own slash. Empty when there is no file.
std::string SpriteCache::PathOf(const std::string& name) {
    std::string path = Application::FindAsset("sprites/" + name + ".png");
    for (size_t i = 0; path.empty() && i < SpriteAtlas::ImageFolders().size(); ++i)
        path = Application::FindAsset("sprites/" + SpriteAtlas::ImageFolders()[i] + name + ".png");
    return path;
}

namespace {
// Whether an image (in ARGB8888) is wholly opaque and whether it is one colour along each row or
// down each column.
void Survey(const SDL_Surface* argb, SpriteCache::Entry* e) {
    bool opaque = true, rows = true, cols = true;
    const auto* first = static_cast<const Uint32*>(argb->pixels);
    for (int y = 0; y < argb->h && (opaque || rows || cols); ++y) {
        // pitch counts bytes and may be more than four times the width, so the row is found in
        // bytes before it is read as pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          static_cast<ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            // Rows are compared with their own first pixel, columns with the pixel of the top row.
            // A top-to-bottom gradient keeps rows true and loses cols at the first row that
            // differs from the top one.
            opaque = opaque && (row[x] >> 24) == 0xff;
            rows = rows && row[x] == row[0];
            cols = cols && row[x] == first[x];
        }
    }
    e->opaque = opaque;
    e->rowsUniform = rows;
    e->colsUniform = cols;
}
}  // namespace

// Leaves `image`, which may be null, to the caller to free. A null image, or a texture SDL cannot
// make, gives an empty Entry and a log line.
SpriteCache::Entry SpriteCache::MakeEntry(SDL_Surface* image, const std::string& name, const std::string& from) {
    Entry e;
    SDL_Surface* argb = image ? SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    // An image that covers what lies beneath can be copied without blending, and one of a colour a
    // row can be cut to the screen (see ScenePainter).
    if (argb) Survey(argb, &e);
    // The software renderer stretches an opaque image of the target's own format straight into
    // the target when it is copied unblended; of another format (an RGB file), it goes through a
    // converted temporary and a blend, pixel by pixel. The colours are the same either way.
    SDL_Surface* source = !pack_ && e.opaque ? argb : image;
    // Made before argb is freed or handed over below, since argb may be its source. When kept,
    // argb belongs to pixels_. The limit there is on area, so an image of 256x64 (16384 pixels) is
    // still kept.
    e.texture = source ? SDL_CreateTextureFromSurface(renderer_, source) : nullptr;
    // Small images (frames of panels and buttons) keep their pixels for UniformBlock.
    if (e.texture && argb && !pack_ && argb->w * argb->h <= kKeptPixels) pixels_.emplace(e.texture, argb);
    else if (argb) SDL_FreeSurface(argb);
    if (e.texture) {
        SDL_QueryTexture(e.texture, nullptr, nullptr, &e.width, &e.height);
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        // Sprites are drawn at any size: smooth, in the window and in captures alike.
        SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    } else {
        Log::Info("sprite \"{}\": cannot read {}: {}; drawing a placeholder box", name, from, IMG_GetError());
        // Drops the flags Survey may have set, so a null texture does not come with opaque true.
        e = Entry{};
    }
    return e;
}

// Reads the pixels MakeEntry kept; a texture without them gives no colour. The answer is
// remembered for each texture and region, a "no" as well, so the pixels are compared once.
std::optional<SDL_Color> SpriteCache::UniformColour(SDL_Texture* texture, const SDL_Rect& region) {
    auto kept = pixels_.find(texture);
    if (kept == pixels_.end()) return std::nullopt;
    const BlockKey key{texture, region.x, region.y, region.w, region.h};
    if (auto it = colours_.find(key); it != colours_.end()) return it->second;
    // The new slot starts out empty, so each early return below leaves a remembered "no".
    std::optional<SDL_Color>& found = colours_[key];
    const SDL_Surface* argb = kept->second;
    if (region.x < 0 || region.y < 0 || region.w <= 0 || region.h <= 0 || region.x + region.w > argb->w ||
        region.y + region.h > argb->h)
        return found;
    auto at = [&](int x, int y) {
        return static_cast<const Uint32*>(argb->pixels)[static_cast<ptrdiff_t>(y) * (argb->pitch / 4) + x];
    };
    const Uint32 colour = at(region.x, region.y);
    for (int y = region.y; y < region.y + region.h; ++y)
        for (int x = region.x; x < region.x + region.w; ++x)
            if (at(x, y) != colour) return found;
    // The channels from the top byte down are alpha, red, green, blue: 0x80FF4020 gives alpha
    // 0x80, red 0xFF, green 0x40 and blue 0x20.
    found = SDL_Color{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour),
                      static_cast<Uint8>(colour >> 24)};
    return found;
}

SDL_Color SpriteCache::ModulatedColour(SDL_Color c, SDL_Color m) {
    // The division rounds down: 200 modulated by 128 is 25600 / 255 = 100. 255 leaves a value as
    // it is and 0 clears it.
    auto mod = [](Uint8 v, Uint8 by) { return static_cast<Uint8>(static_cast<unsigned>(v) * by / 255); };
    return {mod(c.r, m.r), mod(c.g, m.g), mod(c.b, m.b), mod(c.a, m.a)};
}

SDL_Texture* SpriteCache::UniformBlock(SDL_Texture* texture, const SDL_Rect& region) {
    const std::optional<SDL_Color> colour = UniformColour(texture, region);
    if (!colour) return nullptr;
    const BlockKey key{texture, region.x, region.y, region.w, region.h};
    if (auto it = blocks_.find(key); it != blocks_.end()) return it->second;
    // The slot exists before the texture does, so a failure below leaves null in it and the block
    // is not tried again.
    SDL_Texture*& block = blocks_[key];
    // Of the texture's own format, so a copy of it meets the blend the stretched region would.
    Uint32 format = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    SDL_Surface* fill = SDL_CreateRGBSurfaceWithFormat(0, kBlockSize, kBlockSize, 32, format);
    if (!fill) return nullptr;
    // Mapped to the texture's own format, so that the bytes can be uploaded below without
    // conversion.
    SDL_FillRect(fill, nullptr, SDL_MapRGBA(fill->format, colour->r, colour->g, colour->b, colour->a));
    block = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, kBlockSize, kBlockSize);
    if (block) {
        SDL_UpdateTexture(block, nullptr, fill->pixels, fill->pitch);
        SDL_SetTextureBlendMode(block, SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(fill);
    return block;
}

// Tiles the area from its top left, cutting the last piece of each row and column to what is left.
// With x 10.7 and width 300.9 it covers 10 to 310: one piece 256 wide at 10 and one 44 wide at
// 266. Position and size are truncated separately, so the end is not the whole part of 311.6. A
// width or height below 1 gives no call.
void SpriteCache::BlockPieces(const SDL_FRect& dst,
                              const std::function<void(const SDL_Rect& src, const SDL_FRect& dst)>& fn) {
    const int x0 = static_cast<int>(dst.x), y0 = static_cast<int>(dst.y);
    const int x1 = x0 + static_cast<int>(dst.w), y1 = y0 + static_cast<int>(dst.h);
    for (int y = y0; y < y1; y += kBlockSize)
        for (int x = x0; x < x1; x += kBlockSize) {
            const SDL_Rect src{0, 0, std::min(kBlockSize, x1 - x), std::min(kBlockSize, y1 - y)};
            fn(src, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(src.w), static_cast<float>(src.h)});
        }
}

// The surface passes to the caller, who must free it. A prefetched one leaves the map here, so it
// is handed over once and the destructor does not free it again.
SDL_Surface* SpriteCache::ReadImage(const std::string& name, const std::string& path) {
    auto it = prefetched_.find(name);
    if (it == prefetched_.end()) return IMG_Load(path.c_str());
    SDL_Surface* image = it->second;
    prefetched_.erase(it);
    return image;
}

// Skips names that are cached, already waiting, repeated or without a file of their own, such as
// sheet images. A file that fails to load is not stored, so ReadImage tries it again and the
// failure is logged then.
void SpriteCache::Prefetch(const std::vector<std::string>& names) {
#ifndef __EMSCRIPTEN__
    struct Job {
        std::string name, path;
        SDL_Surface* image = nullptr;
    };
    std::vector<Job> jobs;
    std::unordered_set<std::string> seen;
    for (const std::string& name : names) {
        if (name.empty() || entries_.count(name) || packed_.count(name) || prefetched_.count(name) ||
            !seen.insert(name).second)
            continue;
        if (std::string path = PathOf(name); !path.empty()) jobs.push_back({name, path});
    }
    // No more threads than files, cores or four: 10 files on 8 cores give 4. With a single file or
    // core, or a core count of 0 (unknown), the files are left to be read on first use.
    const int threads = std::min(static_cast<int>(jobs.size()), std::min(4, static_cast<int>(std::thread::hardware_concurrency())));
    if (threads < 2) return;
    // Every decoder is set up once, here, before any thread reads with one: a file is decoded by
    // what it holds, whatever its name says.
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF | IMG_INIT_WEBP);
    std::atomic<size_t> next{0};
    // Each thread takes the next index from the counter, so no two write the same job and no lock
    // is needed. The loop below reads the jobs on this thread, which relies on RunTasks returning
    // only when all of them are done.
    RunTasks(threads, [&](int) {
        for (size_t i; (i = next++) < jobs.size();) jobs[i].image = IMG_Load(jobs[i].path.c_str());
    });
    for (Job& job : jobs)
        if (job.image) prefetched_.emplace(job.name, job.image);
#else
    (void)names;  // one thread only
#endif
}

// Entries are not erased while the cache lives, and an unordered_map does not move its elements,
// so a returned pointer stays valid as more sprites are loaded.
const SpriteCache::Entry* SpriteCache::Get(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second.texture ? &it->second : nullptr;
    std::string path = PathOf(name);
    if (!path.empty()) {
        SDL_Surface* image = ReadImage(name, path);
        entries_.emplace(name, MakeEntry(image, name, path));
        if (image) SDL_FreeSurface(image);
    } else if (const SheetPlace* place = FindInSheet(name)) {
        const std::string sheet = place->sheet;
        const std::string& image = sheets_.at(sheet).image;
        // An image asked for without its folder, say "tank" found as "units/tank", gets an entry
        // and a texture under each name. The count check comes before MakeEntry because emplace on
        // a taken key would drop the new texture without destroying it.
        const SheetRead read = ForEachInSheet(sheet, [&](const std::string& n, SDL_Surface* part) {
            if (!entries_.count(n)) entries_.emplace(n, MakeEntry(part, n, image));
            if (place->key == n && n != name) entries_.emplace(name, MakeEntry(part, name, image));
        });
        if (read == SheetRead::Coming) {
            coming_.insert(name);
            return nullptr;
        }
        coming_.erase(name);
        // Does nothing when the loop above made the entry. It also remembers an image whose place
        // lies outside the sheet.
        entries_.emplace(name, Entry{});  // the sheet could not be read (logged)
    } else {
        Log::Info("sprite \"{}\" has no image at sprites/{}.png in {} or {}; drawing a placeholder box", name, name,
                  Application::contentPath(), Application::generatedAssetsPath());
        entries_.emplace(name, Entry{});
    }
    const Entry& e = entries_.at(name);
    return e.texture ? &e : nullptr;
}

void SpriteCache::LoadSheetIndex() {
    // Set before anything can fail: a missing or broken index leaves an empty map rather than
    // none, so FindInSheet does not load it again.
    places_.emplace();
    const std::string path = Application::FindAsset("sprites/sheets.json");
    if (path.empty()) return;
    try {
        std::ifstream in(path);
        const nlohmann::json index = nlohmann::json::parse(in);
        for (const auto& [sheet, entry] : index.items()) {
            Sheet s{entry.at("image").get<std::string>(), {}};
            for (const auto& [stem, r] : entry.at("frames").items()) {
                // Frame "tank" of sheet "units" at [64, 0, 32, 48] becomes "units/tank", 32 wide
                // and 48 high at x 64. The name is copied into its place before it is moved into
                // the sheet's list.
                std::string name = sheet + "/" + stem;
                const SDL_Rect rect{r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()};
                places_->insert_or_assign(name, SheetPlace{sheet, name, rect});
                s.names.push_back(std::move(name));
            }
            sheets_.insert_or_assign(sheet, std::move(s));
        }
    } catch (const std::exception& e) {
        Log::Info("{}: {}; the images it lists are drawn as placeholder boxes", path, e.what());
        // Both are emptied together, as a place without its sheet would make sheets_.at throw. One
        // bad record thus turns off all sheets, not just its own.
        places_->clear();
        sheets_.clear();
    }
}

// Tries the exact name and then the image folders in order, as PathOf does for files. The result
// points into places_, which does not change once loaded, so callers may hold it while a sheet is
// read.
const SpriteCache::SheetPlace* SpriteCache::FindInSheet(const std::string& name) {
    if (!places_) LoadSheetIndex();
    if (places_->empty()) return nullptr;
    auto it = places_->find(name);
    for (size_t i = 0; it == places_->end() && i < SpriteAtlas::ImageFolders().size(); ++i)
        it = places_->find(SpriteAtlas::ImageFolders()[i] + name);
    return it == places_->end() ? nullptr : &it->second;
}

// `fn` gets an ARGB8888 surface that is freed as soon as it returns, so it must copy what it wants
// to keep. `sheet` must be a key of sheets_, or at throws.
SpriteCache::SheetRead SpriteCache::ForEachInSheet(
    const std::string& sheet, const std::function<void(const std::string& name, SDL_Surface* image)>& fn) {
    const Sheet& s = sheets_.at(sheet);
    const std::string path = Application::FindAsset("sprites/" + s.image);
    // Requested only when the file is not found. If the request is refused, this goes on to the
    // failure below.
    if (path.empty() && Application::RequestAsset("sprites/" + s.image)) return SheetRead::Coming;
    SDL_Surface* raw = path.empty() ? nullptr : IMG_Load(path.c_str());
    SDL_Surface* all = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!all) {
        Log::Info("sprite sheet \"{}\": cannot read sprites/{}: {}; drawing placeholder boxes", sheet, s.image,
                  path.empty() ? "no such file" : IMG_GetError());
        return SheetRead::Failed;
    }
    SDL_SetSurfaceBlendMode(all, SDL_BLENDMODE_NONE);  // copied as they are, alpha and all
    for (const std::string& name : s.names) {
        // The size is tested first, so the subtractions cannot go below zero, and no sum is formed
        // that could overflow. On a sheet 100 wide, an image 32 wide may start at x 68 at the
        // latest.
        SDL_Rect r = places_->at(name).rect;
        if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.w > all->w || r.h > all->h || r.x > all->w - r.w ||
            r.y > all->h - r.h) {
            Log::Info("sprite \"{}\": its place in sprites/{} is outside the sheet's {}x{} pixels", name, s.image,
                      all->w, all->h);
            continue;
        }
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!part) continue;
        SDL_BlitSurface(all, &r, part, nullptr);
        fn(name, part);
        SDL_FreeSurface(part);
    }
    SDL_FreeSurface(all);
    return SheetRead::Read;
}

}  // namespace engine

namespace engine {

namespace {
// At four bytes a texel, one page takes 16 MiB.
constexpr int kPageSize = 2048;
constexpr int kMaxPacked = 512;  // larger images keep a texture of their own

// Whether every texel on the edge of an RGBA image is clear: only such an image can share an
// atlas page, where filtering would otherwise reach into its neighbours.
bool ClearBorder(SDL_Surface* s) {
    const int w = s->w, h = s->h;
    auto alpha = [&](int x, int y) {
        return static_cast<const Uint32*>(s->pixels)[static_cast<ptrdiff_t>(y) * (s->pitch / 4) + x] >> 24;
    };
    for (int x = 0; x < w; ++x)
        if (alpha(x, 0) || alpha(x, h - 1)) return false;
    for (int y = 0; y < h; ++y)
        if (alpha(0, y) || alpha(w - 1, y)) return false;
    return true;
}

// The part of an RGBA image with any opaque pixel, one texel wider on each side where the image
// goes on, so that filtering at its edges reads what it read in the whole image.
SDL_Rect OpaqueBounds(SDL_Surface* s) {
    const int w = s->w, h = s->h;
    auto alpha = [&](int x, int y) {
        return static_cast<const Uint32*>(s->pixels)[static_cast<ptrdiff_t>(y) * (s->pitch / 4) + x] >> 24;
    };
    // The bounds start inside out, so the first pixel with any alpha sets all four, and x1 stays
    // -1 when there is none.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha(x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 1, 1};  // wholly transparent: one texel of nothing
    // Pixels at x 10 to 20 and y 5 to 30 of a 64x64 image give {9, 4, 13, 28}. At the image's edge
    // there is no texel to add, so the bound stays put.
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1), x1 = std::min(w - 1, x1 + 1), y1 = std::min(h - 1, y1 + 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
}  // namespace

// Fills pages in shelves: cells go left to right, and a shelf is as tall as its tallest cell. A
// 100x40 cut takes 102x42; at shelfX 1990 that would end at 2092, past 2048, so a new shelf starts
// below. Only the newest page is tried, and room left on earlier shelves stays empty.
bool SpriteCache::Pack(SDL_Surface* image, const SDL_Rect& trim, Packed* out) {
    const int pad = 1;  // transparent texels between cells
    const int w = trim.w + 2 * pad, h = trim.h + 2 * pad;
    if (w > kPageSize || h > kPageSize) return false;
    Page* page = pages_.empty() ? nullptr : &pages_.back();
    if (page && page->shelfX + w > kPageSize) {
        page->shelfY += page->shelfH;
        page->shelfX = 0;
        page->shelfH = 0;
    }
    if (!page || page->shelfY + h > kPageSize) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
        if (!t) return false;
        // SDL leaves the contents of a new texture undefined, and the gaps between cells must read
        // as clear.
        std::vector<Uint32> clear(static_cast<size_t>(kPageSize) * kPageSize, 0);
        SDL_UpdateTexture(t, nullptr, clear.data(), kPageSize * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        pages_.push_back({t});
        page = &pages_.back();
    }
    SDL_Rect cell{page->shelfX + pad, page->shelfY + pad, trim.w, trim.h};
    // The first texel of the cut, four bytes to a pixel. Passing the image's own pitch makes the
    // upload step over the parts of each row that were cut away.
    const auto* pixels = static_cast<const Uint8*>(image->pixels) + static_cast<ptrdiff_t>(trim.y) * image->pitch + trim.x * 4;
    SDL_UpdateTexture(page->texture, &cell, pixels, image->pitch);
    page->shelfX += w;
    page->shelfH = std::max(page->shelfH, h);
    out->texture = page->texture;
    // The size of the whole image, not of the cell, so that `trim` has something to be placed in.
    out->width = image->w;
    out->height = image->h;
    out->src = cell;
    out->trim = trim;
    out->whole = false;
    return true;
}

SpriteCache::Packed SpriteCache::Whole(const Entry& e) {
    return {e.texture, e.width,  e.height,      {0, 0, e.width, e.height}, {0, 0, e.width, e.height}, true,
            e.opaque,  e.rowsUniform, e.colsUniform};
}

// Cuts only when there is something to gain: an opaque image, or one filled to its edges, comes
// back whole. The texture holds the full image, so `src` and `trim` are the same rectangle, unlike
// in a page.
SpriteCache::Packed SpriteCache::OwnTexture(const Entry& e, SDL_Surface* raw) {
    Packed p = Whole(e);
    if (!e.texture || e.opaque || !raw) return p;
    SDL_Surface* image = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!image) return p;
    if (image->w == e.width && image->h == e.height) {
        const SDL_Rect cut = OpaqueBounds(image);
        if (cut.w < e.width || cut.h < e.height) {
            p.src = p.trim = cut;
            p.whole = false;
        }
    }
    SDL_FreeSurface(image);
    return p;
}

// A null texture in the result means the image did not pack, and the caller has to give it
// another. An image of at most 512 takes up to 514 with its padding, so it fits an empty page.
SpriteCache::Packed SpriteCache::MakePacked(SDL_Surface* raw) {
    Packed p;
    SDL_Surface* image = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (image && image->w <= kMaxPacked && image->h <= kMaxPacked && ClearBorder(image)) {
        if (!Pack(image, OpaqueBounds(image), &p)) p = {};
    }
    if (image) SDL_FreeSurface(image);
    return p;
}

// Each name is settled once, through three steps: its own file, its sheet, then Get. The last also
// serves a cache that does not pack, which skips the first two.
const SpriteCache::Packed* SpriteCache::GetPacked(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = packed_.find(name);
    if (it != packed_.end()) return it->second.texture ? &it->second : nullptr;
    Packed p;
    if (pack_) {
        if (std::string path = PathOf(name); !path.empty()) {
            SDL_Surface* raw = ReadImage(name, path);
            p = MakePacked(raw);
            if (!p.texture && raw) {
                // Made from the pixels just read: Get would read the file again.
                auto e = entries_.find(name);
                if (e == entries_.end()) e = entries_.emplace(name, MakeEntry(raw, name, path)).first;
                if (e->second.texture) p = OwnTexture(e->second, raw);
            }
            if (raw) SDL_FreeSurface(raw);
        } else if (const SheetPlace* place = FindInSheet(name)) {
            // The whole sheet at once, each image packed or, when it does not pack (it reaches its
            // edge), whole in a texture of its own: the sheet is not read again for any of them.
            const std::string& image = sheets_.at(place->sheet).image;
            const SheetRead read = ForEachInSheet(place->sheet, [&](const std::string& n, SDL_Surface* part) {
                // The image asked for is worked out even if it is already packed under its sheet
                // name, because p is filled only here.
                if (place->key != n && packed_.count(n)) return;
                Packed q = MakePacked(part);
                if (!q.texture) {
                    if (!entries_.count(n)) entries_.emplace(n, MakeEntry(part, n, image));
                    q = OwnTexture(entries_.at(n), part);
                }
                if (place->key == n) p = q;
                if (n != name) packed_.emplace(n, q);
            });
            if (read == SheetRead::Coming) {
                coming_.insert(name);
                return nullptr;
            }
        }
    }
    // Reached with no texture when the cache does not pack, or when the image is missing or
    // unreadable; Get then logs and remembers it. While the sheet is on its way nothing is stored,
    // so the next call looks again.
    if (!p.texture) {
        const Entry* e = Get(name);
        if (!e && Coming(name)) return nullptr;
        if (e) p = Whole(*e);
    }
    coming_.erase(name);
    auto [pos, inserted] = packed_.emplace(name, p);
    return pos->second.texture ? &pos->second : nullptr;
}

}  // namespace engine
