/*
 * Records a frame's drawing as a list of self-contained operations and later plays it to an SDL
 * renderer. The setters change just the state held here; each drawing call copies the current
 * state into an op, so later changes do not reach earlier ops. Begin starts a frame, drawing calls
 * append, DropFillIfCovered may take out a hidden fill, and Replay sends the ops in order, joining
 * neighbouring copies of one texture when asked. Replay also leaves state on the textures, which
 * StateOf reads back when a later frame first uses them.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {

// The draw colour and blend mode carry over from the frame before. The texture states are dropped,
// so that StateOf asks SDL again.
void DrawList::Begin() {
    ops_.clear();
    textures_.clear();
}

void DrawList::SetDrawColor(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    r_ = r;
    g_ = g;
    b_ = b;
    a_ = a;
}

void DrawList::SetDrawBlendMode(SDL_BlendMode mode) { blend_ = mode; }

// Clearing ignores the blend mode, so the op does not carry it.
void DrawList::Clear() {
    // Unused fields get fixed values, because SameAs compares whole ops: a leftover value would
    // make equal pictures look different.
    ops_.push_back({Kind::Clear, SDL_BLENDMODE_NONE, r_, g_, b_, a_, nullptr, false, 0, 0, 0, 0, 0, 0, 0, 0, -1});
}

void DrawList::FillRect(const SDL_FRect& q) {
    ops_.push_back({Kind::Fill, blend_, r_, g_, b_, a_, nullptr, false, 0, 0, 0, 0, q.x, q.y, q.w, q.h, -1});
}

void DrawList::DrawRect(const SDL_FRect& q) {
    ops_.push_back({Kind::Outline, blend_, r_, g_, b_, a_, nullptr, false, 0, 0, 0, 0, q.x, q.y, q.w, q.h, -1});
}

// The reference points into textures_, so it holds only until the next call that adds a texture or
// clears the list.
DrawList::TextureState& DrawList::StateOf(SDL_Texture* texture) {
    for (TextureState& s : textures_)
        if (s.texture == texture) return s;
    // Textures keep their modulation from frame to frame: what the last drawn frame left.
    TextureState s{texture, 255, 255, 255, 255, SDL_BLENDMODE_NONE};
    SDL_GetTextureColorMod(texture, &s.r, &s.g, &s.b);
    SDL_GetTextureAlphaMod(texture, &s.a);
    SDL_GetTextureBlendMode(texture, &s.blend);
    textures_.push_back(s);
    return textures_.back();
}

void DrawList::SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    TextureState& s = StateOf(texture);
    s.r = r;
    s.g = g;
    s.b = b;
}

void DrawList::SetTextureAlphaMod(SDL_Texture* texture, Uint8 a) { StateOf(texture).a = a; }

void DrawList::SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) { StateOf(texture).blend = mode; }

void DrawList::AddCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, int flip) {
    const TextureState& s = StateOf(texture);
    // The source rectangle is copied, so the caller's need not outlive the call. hasSrc tells a
    // null source, meaning the whole texture, from a rectangle of zeros.
    Op op{Kind::Copy, s.blend, s.r, s.g, s.b, s.a, texture, src != nullptr, 0, 0, 0, 0, dst.x, dst.y, dst.w, dst.h, flip};
    if (src) {
        op.sx = src->x;
        op.sy = src->y;
        op.sw = src->w;
        op.sh = src->h;
    }
    ops_.push_back(op);
}

void DrawList::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) { AddCopy(texture, src, dst, -1); }

void DrawList::CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_RendererFlip flip) {
    // SDL_FLIP_NONE is 0, so even an unflipped CopyEx stays distinct from the -1 of a plain Copy.
    AddCopy(texture, src, dst, static_cast<int>(flip));
}

namespace {
// Whether the rectangles together cover `r`: in every band between two of their top or bottom
// edges, the ones spanning the whole band leave no gap across it. Edges that meet count as
// joined, as a GL fills every pixel whose centre is on either side of them.
bool Covered(const SDL_FRect& r, std::vector<SDL_FRect>& rects) {
    const float bottom = r.y + r.h, right = r.x + r.w;
    // With every edge inside `r` as a band border, no rectangle can cover a band partway down. An
    // area of zero height leaves a single edge and no band, and counts as covered.
    std::vector<float> edges{r.y, bottom};
    for (const SDL_FRect& q : rects)
        for (float e : {q.y, q.y + q.h})
            if (e > r.y && e < bottom) edges.push_back(e);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Sorts the caller's list in place. The left-to-right order is what lets one pass find a gap.
    std::sort(rects.begin(), rects.end(), [](const SDL_FRect& a, const SDL_FRect& b) { return a.x < b.x; });
    for (size_t band = 0; band + 1 < edges.size(); ++band) {
        const float top = edges[band], low = edges[band + 1];
        // How far the band is covered from the left. Over 0 to 10, pieces 0-6 and 6-10 move it to
        // 6 and then 10; with 0-6 and 7-10 it stops at 6, as everything after starts at 7 or
        // later.
        float reach = r.x;
        for (const SDL_FRect& q : rects) {
            if (q.y > top || q.y + q.h < low) continue;
            if (q.x > reach) break;
            reach = std::max(reach, q.x + q.w);
            if (reach >= right) break;
        }
        if (reach < right) return false;
    }
    return true;
}
}  // namespace

void DrawList::DropFillIfCovered(size_t at) {
    if (at >= ops_.size() || ops_[at].kind != Kind::Fill) return;
    const Op& fill = ops_[at];
    // A copy, not a reference into ops_, which the erase below shifts.
    const SDL_FRect area{fill.x, fill.y, fill.w, fill.h};
    std::vector<SDL_FRect> over;
    for (size_t i = at + 1; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        if (op.kind == Kind::Clear) return;  // a later clear hides it anyway
        // Outlines leave their inside open and blended ops let the fill show through, so neither
        // counts as cover.
        if ((op.kind == Kind::Fill || op.kind == Kind::Copy) && op.blend == SDL_BLENDMODE_NONE && op.w > 0 && op.h > 0)
            over.push_back({op.x, op.y, op.w, op.h});
    }
    // Later ops move down by one, so an index past `at` that was taken before this call no longer
    // fits.
    if (Covered(area, over)) ops_.erase(ops_.begin() + static_cast<ptrdiff_t>(at));
}

void DrawList::Replay(SDL_Renderer* renderer, bool batch) const {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (size_t i = 0; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        switch (op.kind) {
            case Kind::Clear:
                SDL_SetRenderDrawColor(renderer, op.r, op.g, op.b, op.a);
                SDL_RenderClear(renderer);
                // Goes on to the next op; copies alone break out of the switch to the code below
                // it.
                continue;
            case Kind::Fill:
            case Kind::Outline: {
                SDL_SetRenderDrawColor(renderer, op.r, op.g, op.b, op.a);
                SDL_SetRenderDrawBlendMode(renderer, op.blend);
                SDL_FRect q{op.x, op.y, op.w, op.h};
                if (op.kind == Kind::Fill) SDL_RenderFillRectF(renderer, &q);
                else SDL_RenderDrawRectF(renderer, &q);
                continue;
            }
            case Kind::Copy: break;
        }
        // Set once for the whole run, whose ops share this blend mode by the test below.
        SDL_SetTextureBlendMode(op.texture, op.blend);
        size_t run = 1;
        // Only neighbours are joined, so the painting order is kept: copies of textures A, A, B, A
        // go as runs of 2, 1 and 1. Colour, alpha and flip may differ within a run, as they are
        // carried by the vertices.
        if (batch)
            while (i + run < ops_.size() && ops_[i + run].kind == Kind::Copy && ops_[i + run].texture == op.texture &&
                   ops_[i + run].blend == op.blend)
                ++run;
        if (run == 1) {
            SDL_SetTextureColorMod(op.texture, op.r, op.g, op.b);
            SDL_SetTextureAlphaMod(op.texture, op.a);
            SDL_Rect src{op.sx, op.sy, op.sw, op.sh};
            SDL_FRect dst{op.x, op.y, op.w, op.h};
            if (op.flip < 0) SDL_RenderCopyF(renderer, op.texture, op.hasSrc ? &src : nullptr, &dst);
            else
                SDL_RenderCopyExF(renderer, op.texture, op.hasSrc ? &src : nullptr, &dst, 0, nullptr,
                                  static_cast<SDL_RendererFlip>(op.flip));
            continue;
        }
        // One batch of quads; geometry takes each quad's modulation from its vertices.
        int tw = 1, th = 1;
        // Geometry takes texture positions from 0 to 1, so source pixels are divided by the
        // texture's size: in a texture 256 wide, a source at 64 and 32 wide runs from 0.25 to
        // 0.375.
        SDL_QueryTexture(op.texture, nullptr, nullptr, &tw, &th);
        vertices.clear();
        indices.clear();
        for (size_t k = i; k < i + run; ++k) {
            const Op& q = ops_[k];
            const SDL_Color colour{q.r, q.g, q.b, q.a};
            float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
            if (q.hasSrc) {
                u0 = static_cast<float>(q.sx) / static_cast<float>(tw);
                v0 = static_cast<float>(q.sy) / static_cast<float>(th);
                u1 = static_cast<float>(q.sx + q.sw) / static_cast<float>(tw);
                v1 = static_cast<float>(q.sy + q.sh) / static_cast<float>(th);
            }
            // The test for a positive flip is needed because -1 has every bit set and would mirror
            // a plain copy both ways.
            if (q.flip > 0 && (q.flip & SDL_FLIP_HORIZONTAL)) std::swap(u0, u1);
            if (q.flip > 0 && (q.flip & SDL_FLIP_VERTICAL)) std::swap(v0, v1);
            int base = static_cast<int>(vertices.size());
            vertices.push_back({{q.x, q.y}, colour, {u0, v0}});
            vertices.push_back({{q.x + q.w, q.y}, colour, {u1, v0}});
            vertices.push_back({{q.x + q.w, q.y + q.h}, colour, {u1, v1}});
            vertices.push_back({{q.x, q.y + q.h}, colour, {u0, v1}});
            // Two triangles sharing the diagonal from top left to bottom right; the second quad,
            // with base 4, gets 4, 5, 6, 4, 6, 7.
            for (int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(base + corner);
        }
        SDL_RenderGeometry(renderer, op.texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        // Textures keep the modulation a plain copy of the last quad would have left.
        const Op& last = ops_[i + run - 1];
        // StateOf may read these values in a later frame, so they must not depend on whether the
        // run was batched.
        SDL_SetTextureColorMod(op.texture, last.r, last.g, last.b);
        SDL_SetTextureAlphaMod(op.texture, last.a);
        // The loop adds the last step: a run of 3 starting at op 5 goes on at op 8.
        i += run - 1;
    }
}

}  // namespace engine
