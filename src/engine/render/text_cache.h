#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include <SDL.h>

namespace engine {

class UiFont;

enum class TextAlign { Left, Center, Right };

// Rendered text kept as textures: a string is rasterised once per (text, pixel size, wrap width,
// alignment) and coloured at draw time, so changing a colour or fading a text costs nothing.
// Entries not drawn for a while are dropped.
class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;  // white on transparent
        int width = 0, height = 0;       // pixels
        int lineSkip = 0;                // the font's line spacing at this size, pixels
        int64_t lastUsed = 0;
    };

    TextCache(SDL_Renderer* renderer, UiFont* font) : renderer_(renderer), font_(font) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of `text` at a pixel size, wrapped at wrapWidth pixels (0: only at line breaks),
    // lines aligned within the block. Null for empty text or when rasterising fails.
    const Entry* Get(const std::string& text, int pixelSize, int wrapWidth, TextAlign align);
    // The width in pixels of `text` as one line at a pixel size (0 when it cannot be measured),
    // measured once and kept like a texture.
    int Width(const std::string& text, int pixelSize);
    // The font's line spacing at a pixel size (0 when the font cannot be opened).
    int LineSkip(int pixelSize);
    // Ends a painted frame: drops what has not been drawn for keepFrames frames.
    void EndFrame();

    // Textures kept (measured widths are kept apart and do not count).
    size_t size() const { return entries_.size(); }
    // Strings rasterised so far (tests check the cache does its job).
    int64_t renders() const { return renders_; }
    static constexpr int64_t keepFrames = 120;
    static constexpr size_t maxEntries = 4096;

private:
    // The entry of key_, made empty (`fresh`) when missing; marked used this frame.
    Entry& Slot(std::unordered_map<std::string, Entry>& map, bool* fresh);

    SDL_Renderer* renderer_;
    UiFont* font_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, Entry> widths_;  // no texture: a width and height each
    int64_t frame_ = 0;
    int64_t renders_ = 0;
    std::string key_;  // built in place for every lookup, so a hit allocates nothing
};

}  // namespace engine
