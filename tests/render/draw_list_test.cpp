/*
 * Tests that a draw list can drop a full-screen fill which later drawing hides. Record builds the
 * same list twice, once with the fill and once without, and DropFillIfCovered is then asked about
 * the fill in the first. A dropped fill must leave a list equal to the second; otherwise the size
 * must stay the same. The lists are recorded and compared but not drawn, so the renderer is needed
 * just to create a texture.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/draw_list.h"

namespace {

using engine::DrawList;

struct Cover {
    SDL_FRect rect;
    SDL_BlendMode blend;
};

// Rectangles that tile the 1280x720 screen in `cols` x `rows` pieces, each placed where the
// previous one ended (as tiles are laid), shifted by `nudge` from the one at `at` on.
std::vector<Cover> Tiles(int cols, int rows, SDL_BlendMode blend, size_t at = SIZE_MAX, float nudge = 0) {
    std::vector<Cover> out;
    const float tw = 1280.0f / static_cast<float>(cols), th = 720.0f / static_cast<float>(rows);
    // Rows are laid from the bottom of the screen upward. Positions are summed instead of
    // multiplied out, so a width such as 1280/7 carries its rounding error from tile to tile.
    for (float ty = 720; ty > 0; ty -= th)
        for (float tx = 0; tx < 1280; tx += tw) {
            float shift = out.size() >= at ? nudge : 0;
            out.push_back({{tx + shift, ty - th, tw, th}, blend});
        }
    return out;
}

void Record(DrawList& list, bool withFill, const std::vector<Cover>& covers, const std::function<void(DrawList&)>& more) {
    list.Begin();
    list.SetDrawColor(0, 0, 0, 255);
    list.Clear();
    // Clear is entry 0 and this fill is entry 1, the index given to DropFillIfCovered later;
    // setting a colour or blend mode adds no entry.
    if (withFill) {
        list.SetDrawColor(10, 20, 30, 255);
        list.SetDrawBlendMode(SDL_BLENDMODE_NONE);
        list.FillRect({0, 0, 1280, 720});
    }
    list.SetDrawColor(200, 100, 50, 255);
    for (const Cover& c : covers) {
        list.SetDrawBlendMode(c.blend);
        list.FillRect(c.rect);
    }
    if (more) more(list);
}

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

}  // namespace

// The full-screen fill under the field is left out only where what is drawn after it without
// blending covers every pixel of it; the list is then the one recorded without the fill.
TEST(DrawListTest, AFillIsDroppedOnlyWhenUnblendedDrawingAfterItCoversItWhole) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    std::unique_ptr<SDL_Texture, TextureDeleter> texture(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4));
    auto copies = [&](SDL_BlendMode blend) {
        // The blend mode is captured by value because the parameter is gone when the function
        // runs. The two copies span 0 to 700 and 640 to 1280, so they overlap and cover the full
        // width.
        return [&, blend](DrawList& list) {
            list.SetTextureBlendMode(texture.get(), blend);
            list.Copy(texture.get(), nullptr, {0, 0, 700, 720});
            list.CopyEx(texture.get(), nullptr, {640, 0, 640, 720}, SDL_FLIP_HORIZONTAL);
        };
    };
    // Moving tiles of 320 pixels by 0.5 from index 5 on leaves a gap from 320 to 320.5 in the
    // second row laid.
    struct Case {
        const char* what;
        std::vector<Cover> covers;
        std::function<void(DrawList&)> more;
        bool dropped;
    } cases[] = {
        {"a grid of tiles meeting edge to edge", Tiles(4, 3, SDL_BLENDMODE_NONE), nullptr, true},
        {"tiles of widths no float holds exactly, laid one after another", Tiles(7, 9, SDL_BLENDMODE_NONE), nullptr, true},
        {"a tile half a pixel off leaves a gap", Tiles(4, 3, SDL_BLENDMODE_NONE, 5, 0.5f), nullptr, false},
        {"blended tiles let it show through", Tiles(4, 3, SDL_BLENDMODE_BLEND), nullptr, false},
        {"overlapping rectangles", {{{0, 0, 800, 720}, SDL_BLENDMODE_NONE}, {{500, -10, 780, 740}, SDL_BLENDMODE_NONE}}, nullptr, true},
        {"a strip at the bottom uncovered", {{{0, 0, 1280, 719}, SDL_BLENDMODE_NONE}}, nullptr, false},
        {"images copied without blending", {}, copies(SDL_BLENDMODE_NONE), true},
        {"images blended over it", {}, copies(SDL_BLENDMODE_BLEND), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList with, without;
        Record(with, true, c.covers, c.more);
        Record(without, false, c.covers, c.more);
        const size_t before = with.size();
        with.DropFillIfCovered(1);
        if (c.dropped) {
            EXPECT_EQ(with.size(), before - 1);
            EXPECT_TRUE(with.SameAs(without));
        } else {
            EXPECT_EQ(with.size(), before);
        }
    }
    // Only a fill is ever dropped: not an image, however covered.
    DrawList list;
    list.Begin();
    list.SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    list.Copy(texture.get(), nullptr, {0, 0, 1280, 720});
    list.SetDrawBlendMode(SDL_BLENDMODE_NONE);
    list.FillRect({0, 0, 1280, 720});
    list.DropFillIfCovered(0);
    EXPECT_EQ(list.size(), 2u);
    // The texture goes before its renderer, because destroying the renderer also frees its
    // textures and the deleter would then free it twice.
    texture.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
