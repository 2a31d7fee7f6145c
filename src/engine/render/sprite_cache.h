#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL.h>

namespace engine {

// Sprite images as textures of one renderer, loaded from <content>/sprites/<name>.png on first
// use. A missing image is remembered (and logged once) so the placeholder costs no file lookups.
//
// With `pack` (hardware renderers), images with a transparent border may also be had packed:
// cut to the part that has any opaque pixel and placed in a few large atlas textures, so that a
// field of many units is drawn from one texture in few batches, over a quarter of the pixels.
// Those that reach their edge keep a texture of their own and are drawn cut to that part too.
//
// An image that has no file of its own may be part of a sheet: sprites/sheets.json names, for a
// folder of images, one image file holding them all and the place of each in it (the browser's
// copy of the generated frames is stored so). The first image asked for from a sheet brings in
// every image of it, so the sheet is read once. A sheet that is not there yet is asked for
// (Application::RequestAsset); until it comes its images are `Coming`: drawn as nothing, not as
// placeholders, and looked for again when next asked.
class SpriteCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // the image's own size
        bool opaque = false;        // every pixel wholly opaque
        // Every row one colour (a vertical gradient), or every column one colour: stretched, such
        // an image gives each pixel of a row (column) the same colour wherever it is cut.
        bool rowsUniform = false, colsUniform = false;
    };
    // Where an image is drawn from: `src` in `texture` holds the part `trim` of the image (image
    // pixels, origin top left); outside it the image is transparent. Drawn whole (unpacked, or
    // nothing to cut): `whole` set and `src` and `trim` the whole image.
    struct Packed {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        SDL_Rect src{};
        SDL_Rect trim{};
        bool whole = true;
        bool opaque = false;
        bool rowsUniform = false, colsUniform = false;
    };

    SpriteCache(SDL_Renderer* renderer, bool pack = false) : renderer_(renderer), pack_(pack) {}
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Null when the sprite has no image.
    const Entry* Get(const std::string& name);
    // When `region` of the texture's image is one colour: a texture of that colour, of the
    // texture's own format and kBlockSize square, whose unstretched copies paint what stretching
    // the region paints, without SDL's software renderer stretching it into a temporary first.
    // Null otherwise, and where the cache packs (hardware renderers stretch for nothing).
    SDL_Texture* UniformBlock(SDL_Texture* texture, const SDL_Rect& region);
    // The colour that `region` of the texture's image is wholly of, if it is (as UniformBlock).
    std::optional<SDL_Color> UniformColour(SDL_Texture* texture, const SDL_Rect& region);
    // SDL's software renderer blends a modulated copy of an image with alpha pixel by pixel as it
    // blends a filled rectangle: the colour modulated first, then the same sums. A stretched
    // copy of a one-colour region, so modulated, paints what a blended fill of this colour paints.
    static SDL_Color ModulatedColour(SDL_Color colour, SDL_Color modulation);
    static constexpr int kBlockSize = 256;
    // The unstretched copies of such a block that cover the pixels SDL's software renderer covers
    // with `dst` (it takes the whole part of each figure).
    static void BlockPieces(const SDL_FRect& dst, const std::function<void(const SDL_Rect& src, const SDL_FRect& dst)>& fn);
    // Reads the files of the named images not yet in the cache on several threads at once, for
    // Get and GetPacked to take; the textures are still made there, on the caller's thread.
    void Prefetch(const std::vector<std::string>& names);
    // The same image for a plain copy of it, packed where the cache packs; null when none.
    const Packed* GetPacked(const std::string& name);
    static std::string PathOf(const std::string& name);
    // The image was last asked for while its sheet was on its way.
    bool Coming(const std::string& name) const { return coming_.count(name) > 0; }

private:
    // Places a trimmed image in an atlas page; false when it does not fit any page size.
    bool Pack(SDL_Surface* image, const SDL_Rect& trim, Packed* out);
    Entry MakeEntry(SDL_Surface* image, const std::string& name, const std::string& from);
    Packed MakePacked(SDL_Surface* image);
    // An image drawn from its own texture, as it is.
    static Packed Whole(const Entry& e);
    // An image that does not pack, drawn from its own texture as its part with any opaque pixel
    // (`raw` holds its pixels): the clear texels around it change nothing where they are drawn,
    // but a software GL blends every one of them.
    static Packed OwnTexture(const Entry& e, SDL_Surface* raw);

    struct SheetPlace {
        std::string sheet;  // key in sheets_
        std::string key;    // the image's name in the sheet
        SDL_Rect rect{};
    };
    struct Sheet {
        std::string image;  // under sprites/
        std::vector<std::string> names;
    };
    // The sheet place of an image (or of it in one of the image folders); null when none.
    const SheetPlace* FindInSheet(const std::string& name);
    enum class SheetRead { Read, Failed, Coming };
    // Calls `fn` with each image of `sheet` in turn, cut from the sheet read once.
    SheetRead ForEachInSheet(const std::string& sheet,
                             const std::function<void(const std::string& name, SDL_Surface* image)>& fn);
    void LoadSheetIndex();
    std::optional<std::unordered_map<std::string, SheetPlace>> places_;
    std::unordered_map<std::string, Sheet> sheets_;
    std::unordered_set<std::string> coming_;

    // The file of an image, read by Prefetch or now; null when it cannot be read.
    SDL_Surface* ReadImage(const std::string& name, const std::string& path);
    std::unordered_map<std::string, SDL_Surface*> prefetched_;
    static constexpr int kKeptPixels = 128 * 128;
    std::unordered_map<SDL_Texture*, SDL_Surface*> pixels_;  // ARGB8888 copies of small images
    struct BlockKey {
        SDL_Texture* texture;
        int x, y, w, h;
        bool operator==(const BlockKey&) const = default;
    };
    struct BlockHash {
        size_t operator()(const BlockKey& k) const {
            return std::hash<const void*>()(k.texture) ^ (static_cast<size_t>(k.x) << 1) ^ (static_cast<size_t>(k.y) << 13) ^
                   (static_cast<size_t>(k.w) << 25) ^ (static_cast<size_t>(k.h) << 37);
        }
    };
    std::unordered_map<BlockKey, SDL_Texture*, BlockHash> blocks_;  // null: the region is not one colour
    std::unordered_map<BlockKey, std::optional<SDL_Color>, BlockHash> colours_;

    SDL_Renderer* renderer_;
    bool pack_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, Packed> packed_;
    struct Page {
        SDL_Texture* texture;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    std::vector<Page> pages_;
};

}  // namespace engine
