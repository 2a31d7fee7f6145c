#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render/sprite_cache.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "render_fixture.h"

namespace {

struct Px {
    int x, y;
    SDL_Color c;
};
constexpr SDL_Color kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kYellow{255, 255, 0, 255};

// A w x h PNG, clear but for the pixels given.
void WritePng(const std::string& path, int w, int h, const std::vector<Px>& pixels) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0);
    for (const Px& p : pixels) {
        SDL_Rect r{p.x, p.y, 1, 1};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, p.c.r, p.c.g, p.c.b, p.c.a));
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Frame "a" (4x3: red and blue side by side in a clear border), frame "b" (3x3: green in the
// middle), frame "c", the same pixels as "a", and frame "e" (2x1: red and blue, no clear border,
// so it never packs), cut from one 4x6 sheet.
constexpr const char* kIndex =
    R"({"units/7": {"image": "units/7.png", "frames": {"a": [0, 0, 4, 3], "b": [0, 3, 3, 3], "c": [0, 0, 4, 3],)"
    R"( "e": [1, 1, 2, 1]}}})";
void WriteSheet(const std::string& assets) {
    WritePng(assets + "/sprites/units/7.png", 4, 6, {{1, 1, kRed}, {2, 1, kBlue}, {1, 4, kGreen}});
    WriteText(assets + "/sprites/sheets.json", kIndex);
}

class SpriteSheetTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        savedAssets_ = engine::Application::generatedAssetsPath();
        assets_ = Path("assets");
        engine::Application::SetContentPath(Path("content"));
        engine::Application::SetGeneratedAssetsPath(assets_);
        target_.reset(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
        soft_.reset(SDL_CreateSoftwareRenderer(target_.get()));
    }
    void TearDown() override {
        engine::Application::SetGeneratedAssetsPath(savedAssets_);
        soft_.reset();
        target_.reset();
        RenderTest::TearDown();
    }
    // The texel at (x, y) of `src` in `texture`.
    SDL_Color Texel(SDL_Texture* texture, const SDL_Rect& src, int x, int y) {
        SDL_SetRenderDrawColor(soft_.get(), 0, 0, 0, 0);
        SDL_RenderClear(soft_.get());
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_Rect dst{0, 0, src.w, src.h};
        SDL_RenderCopy(soft_.get(), texture, &src, &dst);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        Uint32 v = static_cast<const Uint32*>(target_->pixels)[y * (target_->pitch / 4) + x];
        return {static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), static_cast<Uint8>(v >> 24)};
    }
    // The pixel at (x, y) of the image `name`, as the cache draws it (packed or not); alpha 0
    // for a clear pixel.
    SDL_Color Pixel(engine::SpriteCache& cache, const std::string& name, int x, int y) {
        const auto* p = cache.GetPacked(name);
        if (!p) return {1, 2, 3, 4};
        packed_ += p->whole ? 0 : 1;
        if (x < p->trim.x || y < p->trim.y || x >= p->trim.x + p->trim.w || y >= p->trim.y + p->trim.h) return {0, 0, 0, 0};
        return Texel(p->texture, p->src, x - p->trim.x, y - p->trim.y);
    }
    static bool Same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

    std::string savedAssets_, assets_;
    int packed_ = 0;  // images Pixel found packed
    std::unique_ptr<SDL_Surface, FreeSurface> target_;
    std::unique_ptr<SDL_Renderer, FreeRenderer> soft_;
};

TEST_F(SpriteSheetTest, ImagesWithoutAFileOfTheirOwnAreCutFromTheirSheetReadOnce) {
    for (bool pack : {false, true}) {
        SCOPED_TRACE(pack ? "packed" : "unpacked");
        WriteSheet(assets_);
        engine::SpriteCache cache(soft_.get(), pack);
        packed_ = 0;
        const auto* a = cache.GetPacked("units/7/a");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->width, 4);
        EXPECT_EQ(a->height, 3);
        EXPECT_EQ(a->whole, !pack);
        // Every image of the sheet came in with the first: the sheet is no longer needed.
        std::filesystem::remove(assets_ + "/sprites/units/7.png");
        EXPECT_TRUE(Same(Pixel(cache, "units/7/a", 1, 1), kRed));
        EXPECT_TRUE(Same(Pixel(cache, "units/7/a", 2, 1), kBlue));
        EXPECT_EQ(Pixel(cache, "units/7/a", 0, 0).a, 0);
        EXPECT_EQ(Pixel(cache, "units/7/a", 3, 2).a, 0);
        EXPECT_TRUE(Same(Pixel(cache, "units/7/b", 1, 1), kGreen));
        EXPECT_EQ(Pixel(cache, "units/7/b", 0, 1).a, 0);
        EXPECT_TRUE(Same(Pixel(cache, "units/7/c", 2, 1), kBlue));
        EXPECT_EQ(packed_, pack ? 7 : 0);
        // An image that does not pack came in with the first too, whole.
        const auto* e = cache.GetPacked("units/7/e");
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->whole);
        EXPECT_TRUE(Same(Pixel(cache, "units/7/e", 0, 0), kRed));
        EXPECT_TRUE(Same(Pixel(cache, "units/7/e", 1, 0), kBlue));
        if (!pack) {
            const auto* b = cache.Get("units/7/b");
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->width, 3);
        }
        engine::Log::SetQuiet(true);
        EXPECT_EQ(cache.Get("units/7/d"), nullptr);
        EXPECT_EQ(cache.GetPacked("units/8/a"), nullptr);
        engine::Log::SetQuiet(false);
    }
}

TEST_F(SpriteSheetTest, AnImageFileOfItsOwnWinsOverTheSheet) {
    WriteSheet(assets_);
    WritePng(Path("content/sprites/units/7/b.png"), 3, 3, {{1, 1, kYellow}});
    for (bool pack : {false, true}) {
        SCOPED_TRACE(pack ? "packed" : "unpacked");
        engine::SpriteCache cache(soft_.get(), pack);
        EXPECT_TRUE(Same(Pixel(cache, "units/7/b", 1, 1), kYellow));
        EXPECT_TRUE(Same(Pixel(cache, "units/7/a", 1, 1), kRed));
    }
}

// An image that reaches its edge cannot share an atlas page, but is still drawn as its part with
// any opaque pixel (one clear texel around it where it goes on), from a texture of its own: from
// a file of its own and from a sheet alike. Unpacked it is drawn whole, as ever.
TEST_F(SpriteSheetTest, AnImageReachingItsEdgeIsDrawnCutToItsOpaquePartFromItsOwnTexture) {
    // 8x6, clear but for red at the left edge and blue beside it.
    const std::vector<Px> pixels{{0, 2, kRed}, {1, 2, kBlue}};
    WritePng(Path("content/sprites/edge.png"), 8, 6, pixels);
    WritePng(assets_ + "/sprites/units/9.png", 8, 6, pixels);
    WriteText(assets_ + "/sprites/sheets.json", R"({"units/9": {"image": "units/9.png", "frames": {"a": [0, 0, 8, 6]}}})");
    for (const char* name : {"edge", "units/9/a"}) {
        for (bool pack : {false, true}) {
            SCOPED_TRACE(std::string(name) + (pack ? " packed" : " unpacked"));
            engine::SpriteCache cache(soft_.get(), pack);
            const auto* p = cache.GetPacked(name);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->width, 8);
            EXPECT_EQ(p->height, 6);
            int tw = 0, th = 0;
            SDL_QueryTexture(p->texture, nullptr, nullptr, &tw, &th);
            EXPECT_EQ(tw, 8);  // its own texture, not an atlas page
            EXPECT_EQ(p->whole, !pack);
            const SDL_Rect expected = pack ? SDL_Rect{0, 1, 3, 3} : SDL_Rect{0, 0, 8, 6};
            EXPECT_TRUE(SDL_RectEquals(&p->trim, &expected))
                << p->trim.x << "," << p->trim.y << " " << p->trim.w << "x" << p->trim.h;
            EXPECT_TRUE(SDL_RectEquals(&p->src, &p->trim));
            EXPECT_TRUE(Same(Pixel(cache, name, 0, 2), kRed));
            EXPECT_TRUE(Same(Pixel(cache, name, 1, 2), kBlue));
            EXPECT_EQ(Pixel(cache, name, 2, 2).a, 0);
            EXPECT_EQ(Pixel(cache, name, 6, 4).a, 0);
        }
    }
}

// A broken index or sheet draws placeholder boxes, says why once, and breaks nothing else.
TEST_F(SpriteSheetTest, ABrokenIndexOrSheetIsLoggedAndDrawsPlaceholders) {
    struct Case {
        const char* what;
        const char* index;  // null: the good index
        bool sheetFile;
        const char* logged;
        bool aDrawn;
    };
    const Case cases[] = {
        {"index not JSON", "{\"units/7\": ", true, "sheets.json", false},
        {"a sheet without frames", R"({"units/7": {"image": "units/7.png"}})", true, "sheets.json", false},
        {"a place that is not four numbers", R"({"units/7": {"image": "units/7.png", "frames": {"a": [0, 0]}}})",
         true, "sheets.json", false},
        {"a place outside the sheet",
         R"({"units/7": {"image": "units/7.png", "frames": {"a": [0, 0, 4, 3], "b": [2, 4, 3, 3]}}})", true,
         "\"units/7/b\": its place in sprites/units/7.png is outside", true},
        {"a huge place", R"({"units/7": {"image": "units/7.png", "frames": {"b": [2147483647, 0, 2147483647, 1]}}})",
         true, "outside the sheet", false},
        {"no sheet file", nullptr, false, "cannot read sprites/units/7.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(assets_);
        WriteSheet(assets_);
        if (c.index) WriteText(assets_ + "/sprites/sheets.json", c.index);
        if (!c.sheetFile) std::filesystem::remove(assets_ + "/sprites/units/7.png");
        WritePng(assets_ + "/sprites/other.png", 2, 2, {{0, 0, kGreen}});
        engine::Log::SetQuiet(true);
        engine::Log::StartCapture();
        engine::SpriteCache cache(soft_.get());
        EXPECT_EQ(cache.Get("units/7/b"), nullptr);
        EXPECT_EQ(cache.Get("units/7/a") != nullptr, c.aDrawn);
        EXPECT_NE(cache.Get("other"), nullptr);
        std::string log;
        for (const std::string& line : engine::Log::StopCapture()) log += line + "\n";
        engine::Log::SetQuiet(false);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

// A sheet the platform brings in later (the browser's page fetches it on first use): nothing is
// drawn while it is on its way, neither image nor placeholder box; the image once it has come;
// the box when it will not come.
TEST_F(SpriteSheetTest, ASheetOnItsWayIsDrawnAsNothingUntilItComes) {
    struct Case {
        const char* what;
        bool arrives;
    };
    for (const Case& c : {Case{"it comes", true}, Case{"it never comes", false}}) {
        SCOPED_TRACE(c.what);
        WriteSheet(assets_);
        const std::string sheet = assets_ + "/sprites/units/7.png", away = Path("away.png");
        std::filesystem::rename(sheet, away);
        std::vector<std::string> asked;
        bool onItsWay = true;
        engine::Application::SetAssetRequester([&](const std::string& relative) {
            asked.push_back(relative);
            return onItsWay;
        });
        auto& scene = engine::Scene::Current();
        scene.Clear();
        scene.BeginBuild();
        MakeCamera();
        auto* obj = engine::GameObject::Create("Unit");
        auto* sr = obj->AddComponent<engine::SpriteRenderer>();
        sr->size = {4, 3};
        sr->color = {1, 1, 0.5f, 1};  // the placeholder box's colour; the image's red stays red
        sr->sprite = "units/7/a";
        scene.EndBuild();
        // 4 x 3 units of a 10-unit-high view: 288 x 216 pixels, centred.
        const engine::Rect box{496, 252, 288, 216};
        auto count = [&](const ScreenImage& img, int r, int g, int b) {
            return img.Count(box, [&](SDL_Color px) { return Near(px, r, g, b, 40); });
        };
        engine::Log::SetQuiet(true);
        for (int frame = 0; frame < 3; ++frame) {
            auto img = Paint();
            EXPECT_EQ(count(*img, 255, 255, 128) + count(*img, 255, 0, 0), 0) << "frame " << frame;
        }
        // Asked for again each time, the platform knowing what is on its way.
        EXPECT_GE(asked.size(), 3u);
        for (const std::string& a : asked) EXPECT_EQ(a, "sprites/units/7.png");
        if (c.arrives) std::filesystem::rename(away, sheet);
        else onItsWay = false;
        auto img = Paint();
        engine::Log::SetQuiet(false);
        EXPECT_EQ(count(*img, 255, 0, 0) > 0, c.arrives);
        EXPECT_EQ(count(*img, 255, 255, 128) > 0, !c.arrives);
        engine::Application::SetAssetRequester(nullptr);
        // A fresh painter and cache for the next case.
        painter_.reset();
        renderer_.reset();
        surface_.reset();
    }
}

}  // namespace
