#include "engine/render/scene_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
constexpr float kScreenW = static_cast<float>(Screen::width());
constexpr float kScreenH = static_cast<float>(Screen::height());

Uint8 Channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

void Modulate(DrawList& draw, SDL_Texture* t, Color c) {
    draw.SetTextureColorMod(t, Channel(c.r), Channel(c.g), Channel(c.b));
    draw.SetTextureAlphaMod(t, Channel(c.a));
}

bool Intersect(const SDL_FRect& a, const SDL_FRect& b, SDL_FRect* out) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    *out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool OnScreen(const SDL_FRect& r) { return r.x < kScreenW && r.y < kScreenH && r.x + r.w > 0 && r.y + r.h > 0; }

// SDL's software renderer stretches a copy that reaches past the target into a temporary image of
// its whole size first (a sky six screens wide costs a screen's drawing five times over). An image
// that is one colour along each row gives every pixel of a row that colour wherever the stretch
// samples it, so the part beyond the screen's sides can go without changing a pixel; likewise
// above and below for one that is one colour down each column. A pixel of margin stays, so the
// renderer's own rounding of the edges (and of any output scale) still reaches past the screen.
SDL_FRect CutToScreen(SDL_FRect r, bool rowsUniform, bool colsUniform) {
    auto cut = [](float& at, float& size, float limit) {
        const float lo = std::max(at, -1.0f), hi = std::min(at + size, limit + 1);
        if (hi > lo) {
            at = lo;
            size = hi - lo;
        }
    };
    if (rowsUniform) cut(r.x, r.w, kScreenW);
    if (colsUniform) cut(r.y, r.h, kScreenH);
    return r;
}

TextAlign Horizontal(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return TextAlign::Left;
        case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return TextAlign::Right;
        default: return TextAlign::Center;
    }
}

// 0 top, 1 middle, 2 bottom.
int Vertical(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return 0;
        case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 2;
        default: return 1;
    }
}
}  // namespace

namespace {
// Hardware renderers take runs of one texture as one batch and sprites packed; the software one
// draws geometry and cut images with other edges, and captures must stay as they are.
bool Hardware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}
}  // namespace

ScenePainter::ScenePainter(SDL_Renderer* renderer)
    : renderer_(renderer), batch_(Hardware(renderer)), texts_(renderer, &font_), sprites_(renderer, batch_) {}

bool ScenePainter::Init(std::string* error) { return font_.Open(error); }

SDL_FRect ScenePainter::ToTopLeft(const Rect& r) { return {r.x, kScreenH - (r.y + r.height), r.width, r.height}; }

void ScenePainter::Cover(SDL_Texture* texture, bool opaque, Color c, bool flipped) {
    // An opaque image at full alpha replaces what lies beneath whether blended or not; copied, it
    // costs a software GL far less, and SDL's software renderer too, which can then stretch it
    // straight into the target. There only a plain copy of it unmodulated: a flipped one takes
    // another road there when unblended. Set on every use: the texture keeps its mode between
    // frames.
    const bool white = Channel(c.r) == 255 && Channel(c.g) == 255 && Channel(c.b) == 255;
    const bool replace = opaque && Channel(c.a) == 255 && (batch_ || (white && !flipped));
    draw_.SetTextureBlendMode(texture, replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    Modulate(draw_, texture, c);
}

void ScenePainter::Fill(const SDL_FRect& box, Color c) {
    if (!(c.a > 0)) return;
    // An opaque fill blends to its own colour: copied, it costs a fraction (in software).
    Uint8 a = Channel(c.a);
    draw_.SetDrawBlendMode(a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    draw_.SetDrawColor(Channel(c.r), Channel(c.g), Channel(c.b), a);
    draw_.FillRect(box);
}

void ScenePainter::Paint() {
    Record();
    Draw();
}

bool ScenePainter::PaintIfChanged() {
    Record();
    if (shownValid_ && shownTextures_ == DrawList::texturesDestroyed() && draw_.SameAs(shown_)) return false;
    Draw();
    return true;
}

void ScenePainter::Draw() {
    draw_.Replay(renderer_, batch_);
    shown_ = draw_;
    shownTextures_ = DrawList::texturesDestroyed();
    shownValid_ = true;
}

bool ScenePainter::Letterboxed() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return true;
    return static_cast<int64_t>(w) * Screen::height() != static_cast<int64_t>(h) * Screen::width();
}

void ScenePainter::Record() {
    draw_.Begin();
    float sx = 0, sy = 0;
    SDL_Rect view{};
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_RenderGetViewport(renderer_, &view);
    unscaled_ = !batch_ && sx == 1 && sy == 1 && view.x == 0 && view.y == 0;
    Camera* camera = Camera::main();
    const bool field = camera && camera->gameObject()->activeInHierarchy();
    Color bg = field ? camera->backgroundColor : Color{0, 0, 0, 1};
    bg.a = 1;
    // Clearing covers the letterbox bars too, which stay black; the game screen gets the camera's
    // colour. Without bars one clear gives both, and clearing is the cheapest fill there is.
    size_t fill = SIZE_MAX;
    if (field && batch_ && !Letterboxed()) {
        draw_.SetDrawColor(Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
        draw_.Clear();
    } else {
        draw_.SetDrawColor(0, 0, 0, 255);
        draw_.Clear();
        if (field) {
            fill = draw_.size();
            Fill({0, 0, kScreenW, kScreenH}, bg);
        }
    }
    if (!prefetched_) {
        // The first frame asks for most of the images there are; their files are read at once.
        prefetched_ = true;
        std::vector<std::string> names;
        if (field)
            for (auto& root : Scene::Current().roots())
                for (SpriteRenderer* sr : root->GetComponentsInChildren<SpriteRenderer>(false))
                    if (sr->enabled()) names.push_back(sr->sprite);
        for (const EventSystem::Element& e : EventSystem::Layout())
            if (e.image) names.push_back(e.image->sprite);
        sprites_.Prefetch(names);
    }
    if (field) PaintSprites(*camera);
    // Where the field's opaque images cover the whole screen the camera's colour beneath them
    // never shows: a full-screen fill a software GL need not make.
    if (batch_ && fill != SIZE_MAX) draw_.DropFillIfCovered(fill);
    PaintUi();
    texts_.EndFrame();
    fitter_.EndFrame();
}

void ScenePainter::PaintSprites(const Camera& camera) {
    std::vector<SpriteRenderer*> sprites;
    for (auto& root : Scene::Current().roots())
        for (SpriteRenderer* sr : root->GetComponentsInChildren<SpriteRenderer>(false))
            if (sr->enabled()) sprites.push_back(sr);
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
    for (SpriteRenderer* sr : sprites) PaintSprite(*sr, camera);
}

void ScenePainter::PaintSprite(const SpriteRenderer& sr, const Camera& camera) {
    if (!(sr.color.a > 0) || camera.orthographicSize <= 0) return;
    const GameObject* obj = sr.gameObject();
    Vector3 scale = obj->lossyScale();
    float pixelsPerUnit = kScreenH / (2.0f * camera.orthographicSize);
    float w = sr.size.x * std::abs(scale.x) * pixelsPerUnit;
    float h = sr.size.y * std::abs(scale.y) * pixelsPerUnit;
    if (!(w > 0) || !(h > 0)) return;
    bool mirrorX = (scale.x < 0) != sr.flipX;
    bool mirrorY = scale.y < 0;
    // The pivot is a point of the image, so it mirrors with it.
    float px = mirrorX ? 1 - sr.pivot.x : sr.pivot.x;
    float py = mirrorY ? 1 - sr.pivot.y : sr.pivot.y;
    Vector3 at = camera.WorldToScreenPoint(obj->position());
    Rect screen{at.x - px * w, at.y - py * h, w, h};
    SDL_FRect box = ToTopLeft(screen);
    if (!OnScreen(box)) return;
    if (sr.tileSize.x > 0 && sr.tileSize.y > 0) {
        const SpriteCache::Entry* tile = sprites_.Get(sr.sprite);
        if (tile) PaintTiled(sr, *tile, box, pixelsPerUnit * std::abs(scale.x));
        else if (!sprites_.Coming(sr.sprite)) PaintPlaceholder(sr, box, mirrorX);
        return;
    }
    const SpriteCache::Packed* img = sprites_.GetPacked(sr.sprite);
    if (!img) {
        // An image on its way shows when it comes, with no box before it.
        if (!sprites_.Coming(sr.sprite)) PaintPlaceholder(sr, box, mirrorX);
        return;
    }
    // A packed image is drawn as its opaque part only, where that part lies in the whole box.
    const SDL_Rect* src = nullptr;
    SDL_FRect dst = box;
    if (!img->whole) {
        const float fx = static_cast<float>(img->trim.x) / static_cast<float>(img->width);
        const float fy = static_cast<float>(img->trim.y) / static_cast<float>(img->height);
        const float fw = static_cast<float>(img->trim.w) / static_cast<float>(img->width);
        const float fh = static_cast<float>(img->trim.h) / static_cast<float>(img->height);
        const float ox = mirrorX ? 1 - fx - fw : fx, oy = mirrorY ? 1 - fy - fh : fy;
        dst = {box.x + box.w * ox, box.y + box.h * oy, box.w * fw, box.h * fh};
        src = &img->src;
    }
    int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
    Cover(img->texture, img->opaque, sr.color, flip != 0);
    if (!batch_) dst = CutToScreen(dst, img->rowsUniform, img->colsUniform);
    draw_.CopyEx(img->texture, src, dst, static_cast<SDL_RendererFlip>(flip));
    if (sr.flash > 0) {
        // The image added over itself twice in white: light parts burn to white, the outline
        // stays dark enough to keep the shape.
        draw_.SetTextureBlendMode(img->texture, SDL_BLENDMODE_ADD);
        Modulate(draw_, img->texture, {sr.flash, sr.flash, sr.flash, sr.color.a});
        for (int pass = 0; pass < 2; ++pass) draw_.CopyEx(img->texture, src, dst, static_cast<SDL_RendererFlip>(flip));
        draw_.SetTextureBlendMode(img->texture, SDL_BLENDMODE_BLEND);
    }
}

void ScenePainter::PaintTiled(const SpriteRenderer& sr, const SpriteCache::Entry& img, const SDL_FRect& box,
                              float pixelsPerUnit) {
    const float tw = sr.tileSize.x * pixelsPerUnit, th = sr.tileSize.y * pixelsPerUnit;
    if (!(tw >= 1) || !(th >= 1) || img.width <= 0 || img.height <= 0) return;
    Cover(img.texture, img.opaque, sr.color);
    // Tiles start at the lower-left corner; only those on screen are drawn, the last ones cut.
    const float bottom = box.y + box.h;
    const float x0 = box.x + std::floor(std::max(0.0f, -box.x) / tw) * tw;
    const float yTop = std::max(box.y, 0.0f);
    for (float ty = bottom; ty > yTop; ty -= th) {
        if (ty - th > kScreenH) continue;
        for (float tx = x0; tx < box.x + box.w && tx < kScreenW; tx += tw) {
            float w = std::min(tw, box.x + box.w - tx);
            float h = std::min(th, ty - box.y);
            // The kept part of a cut tile is its lower-left part.
            SDL_Rect src{0, static_cast<int>(std::lround(static_cast<float>(img.height) * (1 - h / th))),
                         static_cast<int>(std::lround(static_cast<float>(img.width) * w / tw)),
                         static_cast<int>(std::lround(static_cast<float>(img.height) * h / th))};
            if (src.w <= 0 || src.h <= 0) continue;
            SDL_FRect dst{tx, ty - h, w, h};
            draw_.Copy(img.texture, &src, dst);
        }
    }
}

void ScenePainter::PaintPlaceholder(const SpriteRenderer& sr, const SDL_FRect& box, bool mirrored) {
    Color c = sr.color;
    Fill(box, c);
    // A darker edge keeps neighbouring boxes of one colour apart.
    Color edge{c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a};
    draw_.SetDrawColor(Channel(edge.r), Channel(edge.g), Channel(edge.b), Channel(edge.a));
    draw_.DrawRect(box);
    std::string label = sr.label.empty() ? sr.sprite : sr.label;
    if (label.empty()) return;
    // Text is never drawn mirrored, so a facing mark turns with the box instead.
    if (mirrored)
        for (char& ch : label) ch = ch == '>' ? '<' : ch == '<' ? '>' : ch;
    // Dark text on light boxes, light on dark.
    float luminance = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    Color ink = luminance > 0.6f ? Color{0.08f, 0.08f, 0.08f, c.a} : Color{1, 1, 1, c.a};
    int size = static_cast<int>(std::min(box.h * 0.6f, 40.0f));
    if (size < 6) return;  // a label only ever shrinks to fit
    if (int tw = texts_.Width(label, size); tw > box.w * 0.9f && tw > 0)
        size = static_cast<int>(static_cast<float>(size) * box.w * 0.9f / static_cast<float>(tw));
    if (size < 6) return;
    DrawText(label, size, ink, TextAnchor::MiddleCenter, box, false);
}

void ScenePainter::PaintUi() {
    // The text of the field being typed into gets a caret.
    const InputField* focused = EventSystem::FocusedInputField();
    const Text* typing = focused ? focused->textComponent : nullptr;
    for (const EventSystem::Element& e : EventSystem::Layout()) {
        SDL_FRect box = ToTopLeft(e.rect);
        if (!OnScreen(box)) continue;
        if (e.image) {
            PaintImage(*e.image, box);
        } else if (Text* text = e.text) {
            SDL_FRect placed{};
            if (text->bestFit && !text->text.empty()) {
                const FittedText& fitted =
                    fitter_.Fit(text->text, text->fontSize, text->bestFitMinSize, box.w, box.h, density_);
                DrawText(fitted.lines, fitted.fontSize, text->color, text->alignment, box, false, &placed);
            } else {
                DrawText(text->text, text->fontSize, text->color, text->alignment, box, true, &placed);
            }
            if (text == typing) PaintCaret(*text, placed);
        }
    }
}

FittedText ScenePainter::Layout(const Text& text, const Rect& box) {
    SDL_FRect b = ToTopLeft(box);
    if (text.bestFit && !text.text.empty())
        return fitter_.Fit(text.text, text.fontSize, text.bestFitMinSize, b.w, b.h, density_);
    // Wrapped where a line is full: it fits when the wrapped block does.
    FittedText out{text.fontSize, text.text, true};
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * density_)));
    const TextCache::Entry* e =
        texts_.Get(text.text, px, std::max(1, static_cast<int>(std::floor(b.w * density_))), TextAlign::Left);
    if (!e) return out;
    // As best fit measures: the last line needs the height of its letters only.
    int lines = e->lineSkip > 0 ? std::max(1, (e->height + e->lineSkip / 2) / e->lineSkip) : 1;
    float needed = static_cast<float>((lines - 1) * e->lineSkip + px);
    out.fits = static_cast<float>(e->width) <= b.w * density_ + 0.5f && needed <= b.h * density_ + 0.5f;
    return out;
}

void ScenePainter::PaintImage(const Image& image, const SDL_FRect& drawn) {
    if (!(image.color.a > 0)) return;
    // A button under the pointer's press sits a pixel lower and darker; one that cannot be
    // pressed is faded.
    SDL_FRect box = drawn;
    Color color = image.color;
    if (const auto* button = image.gameObject()->GetComponent<Button>()) {
        if (!button->interactable) color.a *= 0.4f;
        else if (EventSystem::PressedObject() == image.gameObject()) {
            box.y += 1;
            color = {color.r * 0.82f, color.g * 0.82f, color.b * 0.82f, color.a};
        }
    }
    const SpriteCache::Entry* img = sprites_.Get(image.sprite);
    if (!img) {
        if (!sprites_.Coming(image.sprite)) Fill(box, color);
        return;
    }
    if (image.sliceBorder > 0) {
        Cover(img->texture, img->opaque, color);
        PaintSliced(*img, image.sliceBorder, box, color);
        return;
    }
    SDL_FRect dst = box;
    if (image.preserveAspect && img->width > 0 && img->height > 0) {
        float s = std::min(box.w / static_cast<float>(img->width), box.h / static_cast<float>(img->height));
        dst.w = static_cast<float>(img->width) * s;
        dst.h = static_cast<float>(img->height) * s;
        dst.x = box.x + (box.w - dst.w) * 0.5f;
        dst.y = box.y + (box.h - dst.h) * 0.5f;
    }
    Cover(img->texture, img->opaque, color);
    draw_.Copy(img->texture, nullptr, dst);
}

void ScenePainter::PaintSliced(const SpriteCache::Entry& img, int border, const SDL_FRect& box, Color color) {
    SDL_Texture* texture = img.texture;
    const int width = img.width, height = img.height;
    const int b = std::min(border, std::min(width, height) / 2);
    const float d = std::min(static_cast<float>(b) * 0.5f, std::min(box.w, box.h) * 0.5f);
    const int sx[] = {0, b, width - b, width}, sy[] = {0, b, height - b, height};
    // The pieces meet on whole output pixels: placed at fractions, each is rounded on its own and
    // a hairline of what lies beneath shows between two of them.
    auto snap = [this](float v) { return std::round(v * density_) / density_; };
    const float dx[] = {snap(box.x), snap(box.x + d), snap(box.x + box.w - d), snap(box.x + box.w)};
    const float dy[] = {snap(box.y), snap(box.y + d), snap(box.y + box.h - d), snap(box.y + box.h)};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            SDL_FRect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (src.w <= 0 || src.h <= 0 || !(dst.w > 0) || !(dst.h > 0)) continue;
            const bool stretched = static_cast<int>(dst.w) != src.w || static_cast<int>(dst.h) != src.h;
            if (!stretched || !unscaled_ || !PaintUniform(texture, src, dst, img.opaque, color)) draw_.Copy(texture, &src, dst);
        }
}

bool ScenePainter::PaintUniform(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, bool opaque, Color c) {
    const std::optional<SDL_Color> colour = sprites_.UniformColour(texture, src);
    if (!colour) return false;
    const SDL_Color mod{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
    const bool modulated = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
    // Blended, as Cover blends it; a fill's rectangle is never less than a pixel, a copy's can be.
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    const bool withAlpha = SDL_BITSPERPIXEL(format) == 32 && SDL_ISPIXELFORMAT_ALPHA(format);
    if (modulated && withAlpha && static_cast<int>(dst.w) >= 1 && static_cast<int>(dst.h) >= 1) {
        const SDL_Color fill = SpriteCache::ModulatedColour(*colour, mod);
        draw_.SetDrawBlendMode(SDL_BLENDMODE_BLEND);
        draw_.SetDrawColor(fill.r, fill.g, fill.b, fill.a);
        draw_.FillRect(dst);
        return true;
    }
    SDL_Texture* block = sprites_.UniformBlock(texture, src);
    if (!block) return false;
    Cover(block, opaque, c);
    SpriteCache::BlockPieces(dst, [&](const SDL_Rect& piece, const SDL_FRect& at) { draw_.Copy(block, &piece, at); });
    return true;
}

void ScenePainter::PaintCaret(const Text& text, const SDL_FRect& placed) {
    // Blinks on the game clock, so captures of a focused field come out the same every run.
    if (std::fmod(Time::unscaledTime(), 1.0f) >= 0.5f) return;
    float h = static_cast<float>(text.fontSize) * 1.1f;
    float cy = placed.h > 0 ? placed.y + placed.h * 0.5f : placed.y;
    Fill({placed.x + placed.w + 1, cy - h * 0.5f, std::max(2.0f, static_cast<float>(text.fontSize) / 14.0f), h}, text.color);
}

void ScenePainter::DrawText(const std::string& text, int fontSize, Color color, TextAnchor alignment,
                            const SDL_FRect& box, bool wrap, SDL_FRect* placed) {
    if (placed) {
        TextAlign h = Horizontal(alignment);
        int v = Vertical(alignment);
        *placed = {h == TextAlign::Left ? box.x : h == TextAlign::Right ? box.x + box.w : box.x + box.w * 0.5f,
                   v == 0 ? box.y + static_cast<float>(fontSize) * 0.7f
                   : v == 2 ? box.y + box.h - static_cast<float>(fontSize) * 0.7f
                            : box.y + box.h * 0.5f,
                   0, 0};
    }
    if (text.empty() || !(color.a > 0) || fontSize <= 0) return;
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * density_)));
    int wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(box.w * density_))) : 0;
    const TextCache::Entry* e = texts_.Get(text, px, wrapWidth, Horizontal(alignment));
    if (!e) return;
    float dw = static_cast<float>(e->width) / density_;
    float dh = static_cast<float>(e->height) / density_;
    TextAlign h = Horizontal(alignment);
    int v = Vertical(alignment);
    SDL_FRect dst{box.x, box.y, dw, dh};
    if (h == TextAlign::Center) dst.x += (box.w - dw) * 0.5f;
    if (h == TextAlign::Right) dst.x += box.w - dw;
    if (v == 1) dst.y += (box.h - dh) * 0.5f;
    if (v == 2) dst.y += box.h - dh;
    if (placed) *placed = dst;
    // Lines are taller than the font size; a box one font size high still shows its line whole.
    float pad = std::max(0.0f, (static_cast<float>(e->lineSkip) / density_ - static_cast<float>(fontSize)) * 0.5f);
    SDL_FRect clip{box.x, box.y - pad, box.w, box.h + 2 * pad};
    SDL_FRect shown;
    if (!Intersect(dst, clip, &shown)) return;
    SDL_Rect src{static_cast<int>(std::lround((shown.x - dst.x) * density_)),
                 static_cast<int>(std::lround((shown.y - dst.y) * density_)),
                 static_cast<int>(std::lround(shown.w * density_)), static_cast<int>(std::lround(shown.h * density_))};
    src.w = std::min(src.w, e->width - src.x);
    src.h = std::min(src.h, e->height - src.y);
    if (src.w <= 0 || src.h <= 0) return;
    Modulate(draw_, e->texture, color);
    draw_.Copy(e->texture, &src, shown);
}

}  // namespace engine
