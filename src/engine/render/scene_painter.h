#pragma once
#include <string>

#include <SDL.h>

#include "engine/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/text_cache.h"
#include "engine/render/text_fit.h"
#include "engine/render/ui_font.h"
#include "engine/ui/graphic.h"

namespace engine {

class Camera;
class SpriteRenderer;
class Image;
class Text;

// Draws the current scene as the player sees it onto an SDL renderer whose drawing space is the
// 1280x720 game screen (a logical size, a render target or a 1280x720 surface): the main camera's
// background, the world sprites by sorting order then hierarchy order, then the user interface
// canvas by canvas. Both drivers use it, so a capture shows what the window shows.
//
// A frame is first recorded into a DrawList and then drawn; the window draws (and presents) a
// frame only when its list differs from the one on the screen.
class ScenePainter {
public:
    explicit ScenePainter(SDL_Renderer* renderer);
    ScenePainter(const ScenePainter&) = delete;
    ScenePainter& operator=(const ScenePainter&) = delete;

    // Opens the font. False with a reason (no font with the game's scripts).
    bool Init(std::string* error);
    // Output pixels per game-screen pixel; text is rasterised at this density so it stays sharp
    // in a large window.
    void SetPixelDensity(float density) { density_ = density > 0 ? density : 1; }
    float pixelDensity() const { return density_; }

    // Draws the frame.
    void Paint();
    // Draws the frame unless it would draw exactly what was drawn last (by this call or Paint);
    // false when nothing was drawn and the screen still shows that picture.
    bool PaintIfChanged();
    // The next PaintIfChanged draws whatever it records (the window lost its picture).
    void ForceRepaint() { shownValid_ = false; }

    // Text of a size in game-screen pixels, placed in a box (top-left origin) by its alignment,
    // wrapped at the box width when `wrap`, cut at the box sides. `placed` gets the whole block's
    // rectangle before cutting (zero width for empty text).
    void DrawText(const std::string& text, int fontSize, Color color, TextAnchor alignment, const SDL_FRect& box,
                  bool wrap, SDL_FRect* placed = nullptr);

    // How a text element is laid out in its box (game-screen rectangle, origin lower left): the
    // size and lines it is drawn with, best fit or not.
    FittedText Layout(const Text& text, const Rect& box);

    TextCache& texts() { return texts_; }
    SpriteCache& sprites() { return sprites_; }
    UiFont& font() { return font_; }

    // Game-screen rectangle (origin lower left) to the renderer's space (origin upper left).
    static SDL_FRect ToTopLeft(const Rect& r);

private:
    void PaintSprites(const Camera& camera);
    void PaintSprite(const SpriteRenderer& sr, const Camera& camera);
    void PaintPlaceholder(const SpriteRenderer& sr, const SDL_FRect& box, bool mirrored);
    void PaintTiled(const SpriteRenderer& sr, const SpriteCache::Entry& img, const SDL_FRect& box, float pixelsPerUnit);
    void PaintUi();
    void PaintImage(const Image& image, const SDL_FRect& box);
    void PaintSliced(const SpriteCache::Entry& img, int border, const SDL_FRect& box, Color color);
    // Paints what stretching `src` of the texture to `dst` paints, without stretching it, when
    // that region is one colour: modulated, as a blended fill; else as unstretched copies of a
    // block of its colour. False when the region is not one colour.
    bool PaintUniform(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, bool opaque, Color c);
    void PaintCaret(const Text& text, const SDL_FRect& placed);
    void Fill(const SDL_FRect& box, Color c);
    // Modulates a texture for a copy, blending it unless it is opaque where it is drawn.
    void Cover(SDL_Texture* texture, bool opaque, Color c, bool flipped = false);
    // Whether the game screen leaves bars of the output uncovered.
    bool Letterboxed() const;
    void Record();
    void Draw();

    SDL_Renderer* renderer_;
    bool batch_;  // hardware: runs of one texture go as one batch, sprites come packed
    DrawList draw_;
    DrawList shown_;  // what the last drawn frame drew
    uint64_t shownTextures_ = 0;
    bool shownValid_ = false;
    UiFont font_;
    TextCache texts_;
    TextFitter fitter_{&texts_};
    SpriteCache sprites_;
    bool prefetched_ = false;
    bool unscaled_ = false;  // software, drawing space and output pixels one and the same
    float density_ = 1;
};

}  // namespace engine
