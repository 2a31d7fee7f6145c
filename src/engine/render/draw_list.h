#pragma once
#include <cstdint>
#include <vector>

#include <SDL.h>

namespace engine {

// What one painted frame draws, recorded with the renderer's own operations and their whole
// state (colours, blend modes, texture modulation) before any of it reaches the renderer. The
// same list gives the same picture, so a window whose frame records the list it showed last keeps
// that picture instead of drawing it again; and the list is where runs of one texture can be
// sent to a hardware renderer as one batch.
//
// The painter draws only through a DrawList, so no drawing can escape the comparison.
class DrawList {
public:
    void Begin();
    void SetDrawColor(Uint8 r, Uint8 g, Uint8 b, Uint8 a);
    void SetDrawBlendMode(SDL_BlendMode mode);
    void Clear();
    void FillRect(const SDL_FRect& rect);
    void DrawRect(const SDL_FRect& rect);
    void SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b);
    void SetTextureAlphaMod(SDL_Texture* texture, Uint8 a);
    void SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode);
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
    void CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_RendererFlip flip);

    // Draws the list. `batch`: runs of copies of one texture with one blend mode go as one
    // geometry call (hardware renderers; the software one draws geometry with other edges).
    void Replay(SDL_Renderer* renderer, bool batch) const;
    // Removes the fill recorded as op `at` when operations recorded after it that replace what
    // lies beneath (no blending) cover its whole rectangle: nothing of it can show. Hardware
    // renderers only, which draw rectangles that meet on an edge without a gap between them.
    void DropFillIfCovered(size_t at);
    // Whether two lists draw the same picture from the same textures.
    bool SameAs(const DrawList& other) const { return ops_ == other.ops_; }
    size_t size() const { return ops_.size(); }

    // Raised whenever a cache destroys a texture: a new texture may then come at the same
    // address, so lists recorded before cannot be compared with later ones.
    static void NoteTextureDestroyed() { ++texturesDestroyed_; }
    static uint64_t texturesDestroyed() { return texturesDestroyed_; }

private:
    enum class Kind : uint8_t { Clear, Fill, Outline, Copy };
    struct Op {
        Kind kind;
        SDL_BlendMode blend;
        Uint8 r, g, b, a;  // draw colour, or the texture's colour and alpha modulation
        SDL_Texture* texture;
        bool hasSrc;
        int sx, sy, sw, sh;
        float x, y, w, h;
        int flip;  // -1: a plain copy
        bool operator==(const Op&) const = default;
    };
    struct TextureState {
        SDL_Texture* texture;
        Uint8 r, g, b, a;
        SDL_BlendMode blend;
    };
    TextureState& StateOf(SDL_Texture* texture);
    void AddCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, int flip);

    std::vector<Op> ops_;
    Uint8 r_ = 0, g_ = 0, b_ = 0, a_ = 255;
    SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
    std::vector<TextureState> textures_;  // as this frame leaves them, for the few it touches
    static inline uint64_t texturesDestroyed_ = 0;
};

}  // namespace engine
