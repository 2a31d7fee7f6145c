/*
 * Checks the way from a scene to a PNG file: RenderOffscreenPng takes a rectangle of the 1280x720
 * screen, counted from the lower left, and a file name, and reports failure through its return
 * value and an error text. Most tests build a small scene or load the placeholder scene, capture
 * it into the scratch folder of RenderTest and read the file back with ScreenImage. The last test
 * skips the scene and hands surfaces straight to SaveSurfacePng, so that the file can be compared
 * with known pixels.
 */
#include <fstream>
#include <string>

#include "app/placeholder_scene.h"
#include "engine/backend/offscreen.h"
#include "engine/render/capture.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/ui_font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "render_fixture.h"

using engine::GameObject;
using engine::Rect;

namespace {
// Near white. The limit of 200 leaves out the darker pixels of smoothed letter edges, so the ink
// counts below rest on the solid part of the strokes.
bool Bright(SDL_Color c) { return c.r > 200 && c.g > 200 && c.b > 200; }
}  // namespace

TEST_F(RenderTest, PlaceholderScreenshotShowsItsKoreanEnglishAndJapaneseText) {
    RegisterPlaceholderScene();
    engine::Engine::Get().LoadSceneNow(kPlaceholderSceneName);
    Frames(2);
    std::string error;
    std::string png = Path("shots/placeholder.png");
    ASSERT_TRUE(engine::RenderOffscreenPng({0, 0, 1280, 720}, png, &error)) << error;
    auto img = ScreenImage::Load(png);
    ASSERT_TRUE(img->ok());
    EXPECT_EQ(img->width(), 1280);
    EXPECT_EQ(img->height(), 720);

    engine::UiFont font;
    ASSERT_TRUE(font.Open(&error)) << error;
    for (const char* path : {"Canvas/Korean", "Canvas/English", "Canvas/Japanese"}) {
        SCOPED_TRACE(path);
        GameObject* obj = engine::Scene::Current().FindPath(path);
        ASSERT_NE(obj, nullptr);
        auto* text = obj->GetComponent<engine::Text>();
        // Every glyph is in the font (a missing one would be drawn as an empty box)...
        EXPECT_TRUE(font.MissingGlyphs(text->text).empty());
        // ...and the line is there in the picture: a good share of the text's box is ink.
        Rect r = obj->GetComponent<engine::RectTransform>()->ScreenRect();
        // Two bounds: more than 1500 bright pixels means a line of text is there, less than a
        // third of the box means the box is not simply filled with a light colour.
        int ink = img->Count(r, Bright);
        EXPECT_GT(ink, 1500);
        EXPECT_LT(ink, static_cast<int>(r.width * r.height) / 3);
    }
    // The glyph check does see a missing glyph.
    EXPECT_EQ(font.MissingGlyphs("a\U0010FFFDb"), std::u32string(U"\U0010FFFD"));
}

TEST_F(RenderTest, OversizedCaptureIsClippedToTheScreenAndLogged) {
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    MakeCamera({0, 0, 1, 1});
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* corner = GameObject::Create("Corner", canvas);
    // A red square on the lower-left 50x50 pixels of the screen; the second case below looks for
    // exactly it.
    corner->AddComponent<engine::RectTransform>()->Anchor({0, 0}, {0, 0}, {50, 50});
    corner->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
    scene.EndBuild();

    // The expected size is what is left of the rectangle on the screen. From (1200, 650) there are
    // 1280 - 1200 = 80 columns and 720 - 650 = 70 rows; from -50 with a width of 100 there are 50;
    // from -10 with a width of 1300 both sides are cut and 1280 remain.
    struct Case {
        Rect rect;
        int w, h;
        bool allRed;
    } cases[] = {
        {{1200, 650, 200, 200}, 80, 70, false},
        {{-50, -50, 100, 100}, 50, 50, true},
        {{-10, 0, 1300, 720}, 1280, 720, false},
    };
    for (const auto& c : cases) {
        engine::Log::StartCapture();
        std::string error, png = Path("clip.png");
        ASSERT_TRUE(engine::RenderOffscreenPng(c.rect, png, &error)) << error;
        auto lines = engine::Log::StopCapture();
        // Clipping still succeeds, but leaves exactly one log line, so a capture smaller than
        // asked for does not go unnoticed.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("clipped"), std::string::npos) << lines[0];
        auto img = ScreenImage::Load(png);
        ASSERT_TRUE(img->ok());
        EXPECT_EQ(img->width(), c.w);
        EXPECT_EQ(img->height(), c.h);
        // The picture starts at the screen's corner, not at -50: all 50 x 50 = 2500 pixels are the
        // red square, with no empty margin for the part cut off.
        if (c.allRed) {
            EXPECT_EQ(img->Count({0, 0, 50, 50}, [](SDL_Color p) { return Near(p, 255, 0, 0); }), 2500);
        }
    }
}

TEST_F(RenderTest, ACaptureInsideTheScreenIsExactlyThatRectangle) {
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    MakeCamera({0, 0, 0, 1});
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* mark = GameObject::Create("Mark", canvas);
    mark->AddComponent<engine::RectTransform>()->Anchor({0, 0}, {576, 296}, {64, 64});  // lower-left quarter of the capture
    mark->AddComponent<engine::Image>()->color = {0, 1, 0, 1};
    scene.EndBuild();
    // A capture that needs no clipping must log nothing, which is checked right after it.
    engine::Log::StartCapture();
    std::string error, png = Path("centre.png");
    // The centred 128x128 capture of the screenshot tool.
    ASSERT_TRUE(engine::RenderOffscreenPng({576, 296, 128, 128}, png, &error)) << error;
    EXPECT_TRUE(engine::Log::StopCapture().empty());
    auto img = ScreenImage::Load(png);
    ASSERT_EQ(img->width(), 128);
    ASSERT_EQ(img->height(), 128);
    auto green = [](SDL_Color p) { return Near(p, 0, 255, 0); };
    // The mark starts where the capture starts, so it fills the lower-left 64x64 of it. The same
    // count over the whole picture shows there is no green elsewhere; a shift by one pixel or an
    // upside-down picture would fail the first count.
    EXPECT_EQ(img->Count({0, 0, 64, 64}, green), 64 * 64);
    EXPECT_EQ(img->Count({0, 0, 128, 128}, green), 64 * 64);
}

TEST_F(RenderTest, CaptureFailuresSayWhy) {
    // Each case fails for one reason, and the error must contain the given words: right of the
    // screen, below it (-500 + 10 is still under 0), no width, a folder that cannot be made, no
    // name.
    struct Case {
        Rect rect;
        std::string path;
        const char* says;
    } cases[] = {
        {{2000, 0, 10, 10}, Path("a.png"), "outside the 1280x720 screen"},
        {{0, -500, 10, 10}, Path("a.png"), "outside the 1280x720 screen"},
        {{10, 10, 0, 10}, Path("a.png"), "is empty"},
        {{0, 0, 10, 10}, Path("file.txt/a.png"), "cannot create folder"},
        {{0, 0, 10, 10}, "", "no file name"},
    };
    // A plain file where the fourth case needs a folder. The temporary stream is closed at the end
    // of this statement, so the file exists before the loop.
    std::ofstream(Path("file.txt")) << "not a folder";
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::RenderOffscreenPng(c.rect, c.path, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(RenderTest, CaptureCreatesMissingFoldersAndReplacesAnOldFile) {
    std::string png = Path("Sprites/ScreenShots/deep/1.png");
    std::string error;
    ASSERT_TRUE(engine::RenderOffscreenPng({0, 0, 32, 16}, png, &error)) << error;
    // Smaller than the first capture on purpose: a width of 16 instead of 32 shows that the old
    // file was replaced.
    ASSERT_TRUE(engine::RenderOffscreenPng({0, 0, 16, 8}, png, &error)) << error;
    auto img = ScreenImage::Load(png);
    ASSERT_TRUE(img->ok());
    EXPECT_EQ(img->width(), 16);
    // The headless driver's capture is the same drawing.
    ASSERT_TRUE(backend_->CapturePng({0, 0, 20, 10}, png, &error)) << error;
    EXPECT_EQ(ScreenImage::Load(png)->width(), 20);
}

// A capture is written in bands compressed side by side: read back by another PNG reader it must
// hold exactly the pixels it was given, opaque or not, whatever its size.
TEST_F(RenderTest, ACapturedImageReadsBackPixelForPixel) {
    // Sizes at the extremes: a single pixel, fewer rows than bands could share out evenly, very
    // narrow rows, and a full screen, with and without alpha.
    struct Case {
        const char* what;
        int w, h;
        bool opaque;
    } cases[] = {
        {"one pixel", 1, 1, false}, {"a screen with alpha", 1280, 720, false}, {"an opaque screen", 1280, 720, true},
        {"tall and narrow", 3, 701, true}, {"wide and flat", 999, 2, false}, {"an opaque square", 64, 64, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // Runs of one colour and noise, as a screen has both.
                const Uint32 v = (x / 40 + y / 30) % 3 == 0 ? 0x80336699u : (x * 2654435761u) ^ (y * 40503u) * 2246822519u;
                // The pitch is in bytes, so a quarter of it is the row length in pixels. Setting
                // the top byte makes the pixel opaque and leaves its colour as it was; without
                // that, the half-transparent run colour and the noise keep their varied alpha.
                px[y * (s->pitch / 4) + x] = c.opaque ? v | 0xff000000u : v;
            }
        const std::string png = Path(std::string(c.what) + ".png");
        std::string error;
        ASSERT_TRUE(engine::SaveSurfacePng(s, png, &error)) << error;
        SDL_Surface* raw = IMG_Load(png.c_str());
        ASSERT_NE(raw, nullptr) << IMG_GetError();
        EXPECT_EQ(raw->format->Amask == 0, c.opaque);  // an opaque image is written without alpha
        // Brought back to the layout of the source so that whole pixels compare as numbers. A file
        // without alpha gets 255 in the conversion, which is what the opaque cases hold.
        SDL_Surface* back = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        ASSERT_EQ(back->w, c.w);
        ASSERT_EQ(back->h, c.h);
        // Counted instead of checked one by one: a broken full-screen image gives a single failure
        // with a number, not up to 921600 of them.
        int differing = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                differing += static_cast<const Uint32*>(back->pixels)[y * (back->pitch / 4) + x] != px[y * (s->pitch / 4) + x];
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(back);
        SDL_FreeSurface(raw);
        SDL_FreeSurface(s);
    }
}
