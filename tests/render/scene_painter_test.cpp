/*
 * Checks what ScenePainter puts on the screen, pixel by pixel or by the bounds of what was drawn.
 * Most tests build a small scene, paint it through RenderTest::Paint into a 1280x720 surface in
 * memory and read that back with the origin at the lower left. The camera shows 10 world units
 * over 720 pixels, so one unit is 72 pixels and the world's origin lands on (640, 360); the
 * expected numbers follow from that. The later tests set the painter's shortcuts, such as skipped
 * frames, cut images and copied blocks, against a plain drawing by SDL that they must match
 * exactly. Between BeginBuild and EndBuild a scene is put together, and tests that build several
 * clear the old one first.
 */
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "render_fixture.h"

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {
// Adds a sprite renderer at a local position. As long as no sprite name is set it paints a plain
// box of its colour; size is in world units and the position is the middle of the box unless the
// pivot is changed. Without a parent the object is a root of the scene.
engine::SpriteRenderer* Box(const char* name, Vector3 pos, Vector2 size, Color color, GameObject* parent = nullptr) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->SetLocalPosition(pos);
    auto* sr = obj->AddComponent<engine::SpriteRenderer>();
    sr->size = size;
    sr->color = color;
    return sr;
}

// Anchored to the parent's lower-left corner, so under a canvas pos is the lower-left pixel of the
// image and size its extent in pixels.
engine::Image* UiImage(GameObject* parent, const char* name, Vector2 pos, Vector2 size, Color color) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<engine::RectTransform>()->Anchor({0, 0}, pos, size);
    auto* img = obj->AddComponent<engine::Image>();
    img->color = color;
    return img;
}

// Bounds of the pixels matching pred, in screen coordinates; width 0 when none.
Rect InkBounds(const ScreenImage& img, const Rect& r, const std::function<bool(SDL_Color)>& pred) {
    // Start values no pixel can have: the first match replaces all four. There is no clamping
    // here, so r has to lie inside the image, unlike in ScreenImage::Count.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (pred(img.At(x, y))) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // x1 still at -1 means nothing matched. Otherwise both ends are included, hence the + 1 below:
    // a single pixel at (5, 7) gives {5, 7, 1, 1}.
    if (x1 < 0) return {};
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
}

// All three channels must be over half, so white letters count while pure red, green or blue boxes
// and the mid grey of 128 do not.
bool Bright(SDL_Color c) { return c.r > 128 && c.g > 128 && c.b > 128; }

// A w x h PNG of solid columns, one colour each.
void WriteColumnsPng(const std::string& path, const std::vector<SDL_Color>& columns, int h) {
    // Each column is one pixel wide, so two colours make an image of two pixels, stretched by the
    // painter to the size of its sprite.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(columns.size()), h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int x = 0; x < s->w; ++x) {
        SDL_Rect r{x, 0, 1, h};
        const SDL_Color& c = columns[static_cast<size_t>(x)];
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // An ASSERT returns from the function it stands in, which is why this helper returns void.
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}
}  // namespace

TEST_F(RenderTest, MissingSpriteIsABoxOfItsColourWithItsLabelLoggedOnce) {
    // The scratch folder holds no sprites, so the name set below cannot be found.
    engine::Application::SetContentPath(dir_.string());
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    MakeCamera();
    auto* sr = Box("Unit", {0, 0, 0}, {2, 2}, {1, 0, 0, 1});
    sr->sprite = "no_such_sprite";
    sr->label = "7";
    scene.EndBuild();
    // Three paints while capturing: the missing name is met each time, yet it may appear in one
    // line only.
    engine::Log::StartCapture();
    Paint();
    Paint();
    auto img = Paint();
    auto lines = engine::Log::StopCapture();
    // 2 units of a 10-unit-high view: 144 pixels, centred.
    EXPECT_TRUE(Near(img->At(571, 291), 255, 0, 0));
    // The box spans 568 to 711 across and 288 to 431 up. Two points lie just inside opposite
    // corners, and the three after them a few pixels outside on the left, the right and the top.
    EXPECT_TRUE(Near(img->At(708, 428), 255, 0, 0));
    EXPECT_TRUE(Near(img->At(564, 360), 0, 0, 0));
    EXPECT_TRUE(Near(img->At(716, 360), 0, 0, 0));
    EXPECT_TRUE(Near(img->At(640, 436), 0, 0, 0));
    // The label is drawn light on the red box, in its middle.
    Rect ink = InkBounds(*img, {568, 288, 144, 144}, Bright);
    EXPECT_GT(ink.width, 10);
    EXPECT_GT(ink.height, 20);
    EXPECT_NEAR(ink.x + ink.width / 2, 640, 6);
    EXPECT_NEAR(ink.y + ink.height / 2, 360, 10);
    int mentions = 0;
    // Adds 1 for each line that names the sprite.
    for (auto& l : lines) mentions += l.find("no_such_sprite") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

struct PlacementCase {
    const char* what;
    Vector2 pivot;
    Vector3 scale;
    bool flipX;
    Rect expected;  // screen pixels
};

// A pivot of (0.5, 0.5) puts the box half of 72 to the left and below, 712 - 36 = 676 and 432 - 36
// = 396. With the pivot in the corner, mirroring folds the box over that point, so it ends at 712
// instead of starting there: 712 - 72 = 640. Two mirrorings cancel, and a scale of (2, 0.5) gives
// 144 x 36.
TEST_F(RenderTest, SpritesArePlacedByPositionPivotScaleAndMirroring) {
    // A unit square at world (1, 1): the screen point (712, 432), 72 pixels per unit.
    const PlacementCase cases[] = {
        {"centred", {0.5f, 0.5f}, {1, 1, 1}, false, {676, 396, 72, 72}},
        {"lower-left pivot", {0, 0}, {1, 1, 1}, false, {712, 432, 72, 72}},
        {"mirrored by scale", {0, 0}, {-1, 1, 1}, false, {640, 432, 72, 72}},
        {"mirrored by flipX", {0, 0}, {1, 1, 1}, true, {640, 432, 72, 72}},
        {"both mirrors cancel", {0, 0}, {-1, 1, 1}, true, {712, 432, 72, 72}},
        {"scaled", {0, 0}, {2, 0.5f, 1}, false, {712, 432, 144, 36}},
        {"upside down", {0, 0}, {1, -1, 1}, false, {712, 360, 72, 72}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& scene = engine::Scene::Current();
        // Removes the box and the camera of the case before; the painter itself is kept and
        // reused.
        scene.Clear();
        scene.BeginBuild();
        MakeCamera();
        auto* sr = Box("Box", {1, 1, 0}, {1, 1}, {0, 1, 0, 1});
        sr->pivot = c.pivot;
        sr->flipX = c.flipX;
        sr->gameObject()->SetLocalScale(c.scale);
        scene.EndBuild();
        auto img = Paint();
        auto green = [](SDL_Color p) { return p.g > 100; };
        // Searches the whole screen, so a stray pixel far from the box would widen the bounds and
        // fail. One pixel of leeway covers rounding at the edges.
        Rect got = InkBounds(*img, {0, 0, 1280, 720}, green);
        EXPECT_NEAR(got.x, c.expected.x, 1);
        EXPECT_NEAR(got.y, c.expected.y, 1);
        EXPECT_NEAR(got.width, c.expected.width, 1);
        EXPECT_NEAR(got.height, c.expected.height, 1);
    }
}

// How one two-pixel image is shown, and the colours expected in its left and right half. The alpha
// of these colours is not compared, as Near looks at red, green and blue.
struct ImageCase {
    const char* what;
    float scaleX;
    bool flipX;
    Color tint;
    SDL_Color left, right;
};

TEST_F(RenderTest, SpriteImagesAreMirroredAndTinted) {
    engine::Application::SetContentPath(dir_.string());
    // Red on the left, blue on the right, so a swap of the halves shows mirroring.
    WriteColumnsPng(Path("sprites/duo.png"), {{255, 0, 0, 255}, {0, 0, 255, 255}}, 1);
    const ImageCase cases[] = {
        {"as drawn", 1, false, Color::White(), {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"mirrored", -1, false, Color::White(), {0, 0, 255, 255}, {255, 0, 0, 255}},
        {"flipped", 1, true, Color::White(), {0, 0, 255, 255}, {255, 0, 0, 255}},
        {"tinted", 1, false, {0.5f, 1, 1, 1}, {128, 0, 0, 255}, {0, 0, 255, 255}},
        {"half transparent over black", 1, false, {1, 1, 1, 0.5f}, {128, 0, 0, 255}, {0, 0, 128, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& scene = engine::Scene::Current();
        scene.Clear();
        scene.BeginBuild();
        MakeCamera();
        auto* sr = Box("Duo", {0, 0, 0}, {2, 1}, c.tint);
        sr->sprite = "duo";
        sr->flipX = c.flipX;
        sr->gameObject()->SetLocalScale({c.scaleX, 1, 1});
        scene.EndBuild();
        auto img = Paint();
        // The image covers 568 to 711, with its two pixels centred at about 604 and 676. Both
        // samples lie outside these centres, where smoothing between the two colours does not
        // reach, so pure colours are expected. A tint of 0.5 turns 255 into 128, and so does an
        // alpha of 0.5 over black.
        SDL_Color l = img->At(590, 360), r = img->At(690, 360);
        EXPECT_TRUE(Near(l, c.left.r, c.left.g, c.left.b)) << int(l.r) << "," << int(l.g) << "," << int(l.b);
        EXPECT_TRUE(Near(r, c.right.r, c.right.g, c.right.b)) << int(r.r) << "," << int(r.g) << "," << int(r.b);
    }
}

TEST_F(RenderTest, AHitFlashEndsWithItsFrameAndTheNextOneShowsTheImageAsBefore) {
    // The flash is the last copy of its texture in that frame; nothing of it may carry over.
    engine::Application::SetContentPath(dir_.string());
    WriteColumnsPng(Path("sprites/duo.png"), {{100, 60, 20, 255}, {0, 0, 255, 255}}, 1);
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    // A mid grey background, so that a flash spilling over it would show as a brighter value.
    MakeCamera({0.5f, 0.5f, 0.5f, 1});
    auto* sr = Box("Duo", {0, 0, 0}, {2, 1}, Color::White());
    sr->sprite = "duo";
    scene.EndBuild();
    struct Frame {
        const char* what;
        float flash;
        SDL_Color left;
    };
    // The flash adds the image twice onto itself, three times the colour in all: 3 x 100 is capped
    // at 255, 3 x 60 = 180, 3 x 20 = 60. Plain and flashing frames alternate, so a blend mode or a
    // colour left on the texture would spoil the next one.
    const Frame frames[] = {
        {"plain", 0, {100, 60, 20, 255}},
        {"flashing: the image added twice over itself", 1, {255, 180, 60, 255}},
        {"after the flash", 0, {100, 60, 20, 255}},
        {"flashing again", 1, {255, 180, 60, 255}},
        {"and after it", 0, {100, 60, 20, 255}},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        // The same object is painted on; nothing but the flash changes between the frames.
        sr->flash = f.flash;
        auto img = Paint();
        SDL_Color l = img->At(590, 360);
        EXPECT_TRUE(Near(l, f.left.r, f.left.g, f.left.b)) << int(l.r) << "," << int(l.g) << "," << int(l.b);
        // Well left of the image, which starts at 568: 0.5 of 255 is 128.
        SDL_Color around = img->At(400, 360);
        EXPECT_TRUE(Near(around, 128, 128, 128)) << int(around.r) << "," << int(around.g) << "," << int(around.b);
    }
}

TEST_F(RenderTest, SpritesDrawBySortingOrderThenHierarchyOrderAndOnlyWhenActive) {
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    MakeCamera();
    // Two pairs at the same place, 3 units or 216 pixels either side of the middle. On the left
    // the red box comes first in the hierarchy but has the higher order; on the right the orders
    // are equal, and the blue box comes later, inside a group.
    Box("RedHigh", {-3, 0, 0}, {2, 2}, {1, 0, 0, 1})->sortingOrder = 1;
    Box("BlueLow", {-3, 0, 0}, {2, 2}, {0, 0, 1, 1});
    Box("RedFirst", {3, 0, 0}, {2, 2}, {1, 0, 0, 1});
    GameObject* group = GameObject::Create("Group");
    Box("BlueLater", {3, 0, 0}, {2, 2}, {0, 0, 1, 1}, group);
    // Two ways to be invisible: the whole object switched off, or just its renderer. Both spots
    // must show the black background.
    Box("Hidden", {0, 3, 0}, {1, 1}, {0, 1, 0, 1})->gameObject()->SetActive(false);
    Box("Disabled", {0, -3, 0}, {1, 1}, {0, 1, 0, 1})->SetEnabled(false);
    scene.EndBuild();
    auto img = Paint();
    EXPECT_TRUE(Near(img->At(640 - 216, 360), 255, 0, 0));  // higher order on top
    EXPECT_TRUE(Near(img->At(640 + 216, 360), 0, 0, 255));  // same order: later in the hierarchy on top
    EXPECT_TRUE(Near(img->At(640, 360 + 216), 0, 0, 0));
    EXPECT_TRUE(Near(img->At(640, 360 - 216), 0, 0, 0));
}

TEST_F(RenderTest, BackgroundIsTheMainCamerasColourAndTheInterfaceLiesOverTheWorld) {
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    MakeCamera({0.2f, 0.4f, 0.6f, 1});
    // Even an order of 1000 keeps a sprite under the interface, since the world is painted before
    // any canvas. The box is 288 pixels wide and high around the middle, so it lies beneath the
    // canvas images.
    Box("World", {0, 0, 0}, {4, 4}, {1, 0, 0, 1})->sortingOrder = 1000;
    // Created before the other canvas on purpose: its order of 5 against the default has to
    // decide, not its place in the hierarchy.
    GameObject* high = GameObject::Create("High");
    high->AddComponent<engine::Canvas>()->sortingOrder = 5;
    UiImage(high, "Green", {600, 320}, {80, 80}, {0, 1, 0, 1});
    GameObject* low = GameObject::Create("Low");
    low->AddComponent<engine::Canvas>();
    UiImage(low, "Blue", {560, 280}, {80, 80}, {0, 0, 1, 1});
    UiImage(low, "WhiteAfter", {560, 280}, {40, 40}, {1, 1, 1, 1});
    UiImage(low, "Off", {100, 100}, {40, 40}, {1, 1, 1, 1})->SetEnabled(false);
    scene.EndBuild();
    auto img = Paint();
    EXPECT_TRUE(Near(img->At(10, 10), 51, 102, 153));
    // Green covers 600 to 679 by 320 to 399 and blue 560 to 639 by 280 to 359, so this point lies
    // in both. The next one lies in blue alone, over the red box, and the one after it where white
    // follows blue on the same canvas.
    EXPECT_TRUE(Near(img->At(610, 330), 0, 255, 0));  // higher canvas over the lower one
    EXPECT_TRUE(Near(img->At(620, 290), 0, 0, 255));  // interface over the world
    EXPECT_TRUE(Near(img->At(570, 290), 255, 255, 255));  // later sibling over earlier
    EXPECT_TRUE(Near(img->At(110, 110), 51, 102, 153));
}

// An anchor together with the side it should push the text to, so that the test can check both
// directions separately.
struct AlignCase {
    engine::TextAnchor anchor;
    int h;  // -1 left, 0 centre, 1 right
    int v;  // 1 top, 0 middle, -1 bottom
};

TEST_F(RenderTest, TextIsPlacedByItsAlignmentInsideItsRectangle) {
    using A = engine::TextAnchor;
    const AlignCase cases[] = {
        {A::UpperLeft, -1, 1}, {A::UpperCenter, 0, 1}, {A::UpperRight, 1, 1},
        {A::MiddleLeft, -1, 0}, {A::MiddleCenter, 0, 0}, {A::MiddleRight, 1, 0},
        {A::LowerLeft, -1, -1}, {A::LowerCenter, 0, -1}, {A::LowerRight, 1, -1},
    };
    // Centred on (640, 360) and much larger than the word, so the nine positions lie far apart.
    const Rect box{340, 260, 600, 200};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        auto& scene = engine::Scene::Current();
        scene.Clear();
        scene.BeginBuild();
        MakeCamera();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        GameObject* obj = GameObject::Create("Text", canvas);
        obj->AddComponent<engine::RectTransform>()->Anchor({0, 0}, {box.x, box.y}, {box.width, box.height});
        auto* t = obj->AddComponent<engine::Text>();
        t->text = "Hello";
        t->fontSize = 40;
        t->alignment = c.anchor;
        scene.EndBuild();
        auto img = Paint();
        Rect ink = InkBounds(*img, {0, 0, 1280, 720}, Bright);
        // Stops here when hardly anything was drawn, since the comparisons below would mean
        // nothing without letters.
        ASSERT_GT(ink.width, 60);
        // Whatever the alignment, the letters must stay within the rectangle; the checks after
        // these tell the nine anchors apart.
        EXPECT_GE(ink.x, box.x);
        EXPECT_LE(ink.x + ink.width, box.x + box.width);
        EXPECT_GE(ink.y, box.y);
        EXPECT_LE(ink.y + ink.height, box.y + box.height);
        // The middle of the letters, compared for the centred anchors. The leeway is larger up and
        // down than across, because letters do not sit exactly in the middle of their line.
        float cx = ink.x + ink.width / 2, cy = ink.y + ink.height / 2;
        if (c.h < 0) {
            EXPECT_LT(ink.x - box.x, 8);
        }
        if (c.h == 0) {
            EXPECT_NEAR(cx, box.x + box.width / 2, 6);
        }
        if (c.h > 0) {
            EXPECT_LT(box.x + box.width - (ink.x + ink.width), 8);
        }
        // Lines carry the font's spacing above and below the letters.
        if (c.v > 0) {
            EXPECT_LT(box.y + box.height - (ink.y + ink.height), 20);
        }
        if (c.v == 0) {
            EXPECT_NEAR(cy, box.y + box.height / 2, 8);
        }
        if (c.v < 0) {
            EXPECT_LT(ink.y - box.y, 20);
        }
    }
}

TEST_F(RenderTest, LongTextWrapsAtItsWidthAndIsCutAtItsRectangle) {
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    MakeCamera();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // Puts the same sentence into a rectangle of the given place and size and hands the rectangle
    // back for the comparisons. Both are 240 wide and differ in height.
    auto make = [&](const char* name, Rect r) {
        GameObject* obj = GameObject::Create(name, canvas);
        obj->AddComponent<engine::RectTransform>()->Anchor({0, 0}, {r.x, r.y}, {r.width, r.height});
        auto* t = obj->AddComponent<engine::Text>();
        t->text = "the quick brown fox jumps over the lazy dog again and again";
        t->fontSize = 28;
        t->alignment = engine::TextAnchor::UpperLeft;
        return r;
    };
    Rect tall = make("Tall", {100, 200, 240, 400});
    Rect shortBox = make("Short", {700, 500, 240, 40});
    scene.EndBuild();
    auto img = Paint();
    // The two texts lie in different halves of the screen, so each half can be searched without
    // meeting the other text.
    Rect a = InkBounds(*img, {0, 0, 640, 720}, Bright);
    EXPECT_GE(a.x, tall.x);
    EXPECT_LE(a.x + a.width, tall.x + tall.width);
    EXPECT_GT(a.height, 28 * 4);  // several lines
    Rect b = InkBounds(*img, {640, 0, 640, 720}, Bright);
    // Something must be left of the cut text: without this check, a text dropped altogether would
    // also pass as less than 50 high.
    EXPECT_GT(b.width, 100);
    EXPECT_LE(b.x + b.width, shortBox.x + shortBox.width);
    EXPECT_LT(b.height, 50);  // one line shows, the rest is cut
    EXPECT_GE(b.y, shortBox.y - 8);
}

TEST_F(RenderTest, TextIsRasterisedOnceAndColouredAtDrawTimeThenForgottenWhenUnused) {
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    MakeCamera();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* obj = GameObject::Create("Text", canvas);
    obj->AddComponent<engine::RectTransform>()->Anchor({0, 0}, {100, 100}, {400, 80});
    auto* t = obj->AddComponent<engine::Text>();
    t->text = "HP 100";
    scene.EndBuild();
    engine::ScenePainter* painter = nullptr;
    // The same text ten times over, rasterised on the first paint and reused for the other nine.
    // The painter's address comes back through the argument, to read the counters of its text
    // cache.
    for (int i = 0; i < 10; ++i) Paint(&painter);
    EXPECT_EQ(painter->texts().renders(), 1);
    // A new colour must not cost a new rasterisation: the count stays at 1 while the letters are
    // found in red.
    t->color = {1, 0, 0, 1};
    auto img = Paint();
    EXPECT_EQ(painter->texts().renders(), 1);
    EXPECT_GT(img->Count({100, 100, 400, 80}, [](SDL_Color c) { return c.r > 200 && c.g < 60; }), 100);
    t->text = "HP 99";
    Paint();
    EXPECT_EQ(painter->texts().renders(), 2);
    // The old text is still kept beside the new one. It is dropped after going unused for more
    // than keepFrames paints, which the loop below passes by one.
    EXPECT_EQ(painter->texts().size(), 2u);
    for (int i = 0; i < engine::TextCache::keepFrames + 1; ++i) Paint();
    EXPECT_EQ(painter->texts().size(), 1u);
}

TEST_F(RenderTest, TheFieldBeingTypedIntoShowsABlinkingCaretAfterItsText) {
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    MakeCamera();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* fieldObj = GameObject::Create("Field", canvas);
    fieldObj->AddComponent<engine::RectTransform>()->Anchor({0, 0}, {100, 100}, {400, 60});
    auto* field = fieldObj->AddComponent<engine::InputField>();
    GameObject* textObj = GameObject::Create("Text", fieldObj);
    // Fills the field, and the text starts at its left edge, so anything after the letters widens
    // the bounds to the right.
    textObj->AddComponent<engine::RectTransform>()->Stretch();
    auto* text = textObj->AddComponent<engine::Text>();
    text->alignment = engine::TextAnchor::MiddleLeft;
    // The field has to know its text component before SetText, which is meant to show up there.
    field->textComponent = text;
    field->SetText("abc");
    scene.EndBuild();
    const Rect area{100, 100, 400, 60};
    Frames(1);
    // The width of the letters alone, without a caret, as the measure for the next two.
    Rect idle = InkBounds(*Paint(), area, Bright);
    field->ActivateInputField();
    Frames(1);  // 2/60 s: the caret's visible half
    Rect on = InkBounds(*Paint(), area, Bright);
    // Time goes on by frames of 1/60 s, so the blink is reached by running frames and not by
    // waiting.
    Frames(38);  // 40/60 s: its hidden half
    Rect off = InkBounds(*Paint(), area, Bright);
    // The caret must stand clear of the last letter by more than a pixel and end within eight. In
    // its hidden half the bounds must be exactly the idle ones, so nothing of it may remain on the
    // surface.
    EXPECT_GT(on.x + on.width, idle.x + idle.width + 1);
    EXPECT_LT(on.x + on.width, idle.x + idle.width + 8);
    EXPECT_EQ(off.x + off.width, idle.x + idle.width);
}

// The window draws a frame only when it would show something else: every kind of change that
// shows (a sprite moved, recoloured or changed, a text, the camera, an image switched off) draws
// again, and what is drawn then is what a fresh painter draws.
TEST_F(RenderTest, AFrameIsDrawnAgainOnlyWhenWhatItShowsChanged) {
    engine::Scene::Current().BeginBuild();
    engine::Camera* cam = MakeCamera({0.1f, 0.1f, 0.2f, 1});
    engine::SpriteRenderer* box = Box("Box", {0, 0, 0}, {2, 2}, {0.9f, 0.2f, 0.2f, 1});
    GameObject* ui = GameObject::Create("UI");
    ui->AddComponent<engine::Canvas>();
    engine::Image* panel = UiImage(ui, "Panel", {100, 100}, {200, 80}, {0.2f, 0.6f, 0.3f, 1});
    GameObject* label = GameObject::Create("Label", ui);
    label->AddComponent<engine::RectTransform>()->Anchor({0, 0}, {600, 400}, {300, 60});
    engine::Text* text = label->AddComponent<engine::Text>();
    text->text = "12";
    engine::Scene::Current().EndBuild();
    Frames(1);
    engine::ScenePainter* painter = nullptr;
    // The first paint gives the painter a picture to compare with; without it the next call would
    // have nothing to be equal to.
    Paint(&painter);
    EXPECT_FALSE(painter->PaintIfChanged());  // the same picture again: nothing drawn
    // A named change to the scene. The changes add up, as the scene is not rebuilt between them;
    // the last one switches the panel back on that the one before it switched off.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"a sprite moved", [&] { box->gameObject()->SetPosition({1, 0, 0}); }},
        {"a sprite recoloured", [&] { box->color = {0.2f, 0.2f, 0.9f, 1}; }},
        {"a sprite flipped", [&] { box->flipX = true; }},
        {"a text changed", [&] { text->text = "13"; }},
        {"a text recoloured", [&] { text->color = {1, 1, 0, 1}; }},
        {"the camera moved", [&] { cam->gameObject()->SetPosition({0.5f, 0, 0}); }},
        {"an image switched off", [&] { panel->gameObject()->SetActive(false); }},
        {"an image's sprite changed", [&] {
             panel->gameObject()->SetActive(true);
             panel->sprite = "no_such_sprite";  // drawn as its plain colour
             panel->color = {0.5f, 0.5f, 0.5f, 0.5f};
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        // Asked twice: the first call has to notice the change and draw, the second must find
        // nothing new. That catches a change that is missed as well as one that is never taken
        // over as the current state.
        EXPECT_TRUE(painter->PaintIfChanged());
        EXPECT_FALSE(painter->PaintIfChanged());
        // SDL may hold back drawing commands until the present, so the surface is read after it.
        SDL_RenderPresent(renderer_.get());
        ScreenImage shown(surface_.get());
        // A painter of its own draws the same picture.
        SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(fresh);
        {
            // The block ends the second painter's life before its renderer is destroyed below.
            engine::ScenePainter other(r);
            std::string error;
            ASSERT_TRUE(other.Init(&error)) << error;
            other.Paint();
        }
        SDL_RenderPresent(r);
        ScreenImage want(fresh);
        int differing = 0;
        // Every second pixel both ways, 640 x 360 of them, is plenty to show a difference and
        // keeps eight full comparisons quick.
        for (int y = 0; y < 720; y += 2)
            for (int x = 0; x < 1280; x += 2) {
                SDL_Color a = shown.At(x, y), b = want.At(x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
            }
        EXPECT_EQ(differing, 0);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(fresh);
    }
    // Nothing has changed since the last check, so the true result can come from the forced
    // repaint alone.
    painter->ForceRepaint();
    EXPECT_TRUE(painter->PaintIfChanged());
}

namespace {
// A w x h PNG from a pixel function (RGB when `rgb`, else RGBA).
void WritePng(const std::string& path, int w, int h, bool rgb, const std::function<SDL_Color(int, int)>& at) {
    // Both formats lie in memory as the bytes red, green, blue (and alpha), whatever the machine's
    // byte order, so the channels can be written one by one.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, rgb ? 24 : 32, rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const SDL_Color c = at(x, y);
            // Rows are a pitch apart, which can be more than width times bytes per pixel: rows of
            // 3-byte pixels may be padded.
            auto* p = static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + x * (rgb ? 3 : 4);
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
            if (!rgb) p[3] = c.a;
        }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// A repeatable byte for a place and a salt: the same arguments give the same value, so the tests
// can work out a background again instead of storing it. The inner sum stays under 86 million for
// a full screen and fits an int; the unsigned product then wraps, and its top 8 bits are taken.
Uint8 Noise(int x, int y, int salt) { return static_cast<Uint8>((x * 7919 + y * 104729 + salt * 31337) * 2654435761u >> 24); }

// One image made by a pixel function and one way to place it. A function that ignores x gives rows
// of one colour, one that ignores y gives columns of one colour.
struct ShortcutCase {
    const char* what;
    bool rgb;
    int w, h;
    std::function<SDL_Color(int, int)> pixel;
    Vector3 pos;
    Vector2 size;  // world units, 72 pixels each
    bool flipX;
};
}  // namespace

// The painter leaves out what SDL's software renderer would stretch beyond the screen for images
// of one colour a row (or column), and copies opaque images unblended. Either must paint exactly
// the pixels of SDL's plain blended copy of the whole image as read from its file.
TEST_F(RenderTest, StretchedImagesCutToTheScreenOrCopiedUnblendedPaintThePixelsOfThePlainCopy) {
    engine::Application::SetContentPath(dir_.string());
    // The backdrop for every case: at 18 x 10 units it is 1296 x 720 pixels and covers the screen.
    // Over uneven colours a wrong blend cannot hide as it might over a plain one.
    WritePng(Path("sprites/noise.png"), 61, 37, false,
             [](int x, int y) { return SDL_Color{Noise(x, y, 1), Noise(x, y, 2), Noise(x, y, 3), Noise(x, y, 4)}; });
    // The channels may wrap past 255, for instance y * 5 from row 52 on; what matters is that a
    // row holds one colour while neighbouring rows differ. The alpha runs from 40 to 158, so the
    // image is see-through all over.
    auto gradient = [](int, int y) { return SDL_Color{Uint8(y * 3), Uint8(255 - y * 2), Uint8(y * 5), Uint8(40 + y * 2)}; };
    auto columns = [](int x, int) { return SDL_Color{Uint8(x * 9), 90, Uint8(255 - x * 4), Uint8(x * 6 + 3)}; };
    auto rgbNoise = [](int x, int y) { return SDL_Color{Noise(x, y, 5), Noise(x, y, 6), Noise(x, y, 7), 255}; };
    auto rgbRows = [](int, int y) { return SDL_Color{Uint8(y), Uint8(200 - y), Uint8(y * 2), 255}; };
    // At fractional pixel positions, most reaching past the screen's sides.
    const ShortcutCase cases[] = {
        {"a row gradient with alpha, six screens wide", false, 8, 60, gradient, {3.1234f, 4.77f, 0}, {91.4f, 5.71f}, false},
        {"the same mirrored", false, 8, 60, gradient, {3.1234f, -4.9f, 0}, {91.4f, 5.71f}, true},
        {"a column gradient with alpha, three screens high", false, 40, 8, columns, {-8.3f, 0.31f, 0}, {3.3f, 31.3f}, false},
        {"an opaque RGB image", true, 50, 40, rgbNoise, {-9.1f, -2.2f, 0}, {5.714f, 5.714f}, false},
        {"an opaque RGB image inside the screen", true, 50, 40, rgbNoise, {1.01f, 0.3f, 0}, {5.714f, 4.01f}, false},
        {"an opaque RGB image mirrored", true, 50, 40, rgbNoise, {1.01f, 0.3f, 0}, {5.714f, 4.01f}, true},
        {"an opaque RGB row gradient", true, 8, 200, rgbRows, {2.4f, 1.3f, 0}, {91.4f, 5.71f}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file name of its own for each case, so that no case can be shown an image kept from
        // the one before.
        const std::string name = "case" + std::to_string(n++);
        WritePng(Path("sprites/" + name + ".png"), c.w, c.h, c.rgb, c.pixel);
        std::vector<Uint32> shots[2];  // without the image, with it
        engine::Camera* camera = nullptr;
        // Builds the same scene twice, with the image switched off and on. The first picture is
        // the exact background onto which SDL's own copy is made below. The camera of the second
        // round stays in the scene and serves to place that copy.
        for (int with = 0; with < 2; ++with) {
            auto& scene = engine::Scene::Current();
            scene.Clear();
            scene.BeginBuild();
            camera = MakeCamera({0.2f, 0.5f, 0.3f, 1});
            Box("Noise", {0, 0, 0}, {18, 10}, Color::White())->sprite = "noise";
            auto* sr = Box("Image", c.pos, c.size, Color::White());
            sr->sprite = name;
            sr->flipX = c.flipX;
            sr->gameObject()->SetActive(with == 1);
            scene.EndBuild();
            Paint();
            const auto* px = static_cast<const Uint32*>(surface_->pixels);
            // Takes the pixels in one run, which relies on rows of 1280 four-byte pixels following
            // each other without padding. The copy back into a surface further down does the same.
            shots[with].assign(px, px + 1280 * 720);
        }
        // The plain copy over the same background, placed as the painter places a sprite.
        SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        std::copy(shots[0].begin(), shots[0].end(), static_cast<Uint32*>(want->pixels));
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(want);
        SDL_Surface* file = IMG_Load(Path("sprites/" + name + ".png").c_str());
        ASSERT_NE(file, nullptr);
        // Confirms that the RGB cases really come from a file without alpha, the kind of image
        // that may be copied unblended.
        EXPECT_EQ(file->format->Amask == 0, c.rgb);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, file);
        // Blending is set even for opaque images: the reference is the plain blended copy, and the
        // painter's unblended one has to equal it.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        const float w = c.size.x * 72, h = c.size.y * 72;
        const engine::Vector3 at = camera->WorldToScreenPoint(c.pos);
        // The world point is in pixels from the lower left and marks the middle of the image, so
        // half the size is taken off each way; then the rectangle is turned over to SDL's origin
        // at the top left. The first case is 91.4 x 72 = 6580.8 pixels wide and runs from about
        // -2425 to 4155, far past both sides.
        const SDL_FRect box = engine::ScenePainter::ToTopLeft({at.x - 0.5f * w, at.y - 0.5f * h, w, h});
        SDL_RenderCopyExF(r, t, nullptr, &box, 0, nullptr, c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        SDL_RenderPresent(r);
        int differing = 0;
        // Whole pixels are compared, alpha included, with no tolerance.
        for (size_t i = 0; i < shots[1].size(); ++i) differing += shots[1][i] != static_cast<const Uint32*>(want->pixels)[i];
        EXPECT_EQ(differing, 0);
        EXPECT_NE(shots[0], shots[1]);  // the image is there at all
        SDL_DestroyTexture(t);
        SDL_FreeSurface(file);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(want);
    }
}

// The stretched one-colour part of an image (the middle of a panel) is copied from a block of its
// colour in unstretched pieces, or filled when modulated: the very pixels SDL's software renderer
// paints when it stretches the part, blended and modulated alike, wherever the copy lies.
TEST_F(RenderTest, AOneColourPartCopiedFromItsBlockPaintsThePixelsOfItsStretchedCopy) {
    engine::Application::SetContentPath(dir_.string());
    // An image of 64x64 whose inner 24x24, from 20 to 43 both ways, is one slightly transparent
    // colour, with noise all round. Anything taken from beyond the middle would therefore show.
    WritePng(Path("sprites/frame.png"), 64, 64, false, [](int x, int y) {
        const bool middle = x >= 20 && x < 44 && y >= 20 && y < 44;
        return middle ? SDL_Color{70, 90, 120, 230} : SDL_Color{Noise(x, y, 8), Noise(x, y, 9), Noise(x, y, 10), Noise(x, y, 11)};
    });
    // Where the middle is copied to, in SDL's coordinates from the top left, and the modulation
    // and blend mode it is copied with.
    struct Case {
        const char* what;
        SDL_FRect dst;
        SDL_Color mod;
        SDL_BlendMode blend;
    };
    const Case cases[] = {
        {"inside, at fractions, larger than a block", {130.4f, 60.7f, 1020.3f, 600.9f}, {255, 255, 255, 250}, SDL_BLENDMODE_BLEND},
        {"reaching past the left and the top", {-300.5f, -41.2f, 700.f, 300.4f}, {74, 84, 113, 255}, SDL_BLENDMODE_BLEND},
        {"past the right and the bottom", {1000.f, 600.f, 400.6f, 300.f}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND},
        {"unblended", {10.f, 20.f, 300.f, 200.f}, {255, 255, 255, 255}, SDL_BLENDMODE_NONE},
        {"shrunk", {50.f, 50.f, 10.7f, 5.2f}, {200, 255, 90, 120}, SDL_BLENDMODE_BLEND},
        {"tinted, opaque", {640.2f, 100.9f, 300.f, 90.f}, {255, 10, 128, 255}, SDL_BLENDMODE_BLEND},
    };
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
    auto* px = static_cast<Uint32*>(screen->pixels);
    // Writes the same pattern into the screen surface each time. Blending mixes with what is
    // already there, so each way of drawing has to start from identical pixels. It is called after
    // a present, when no earlier drawing is still waiting to land on top.
    auto noise = [&] {
        for (int i = 0; i < 1280 * 720; ++i)
            px[i] = static_cast<Uint32>(Noise(i % 1280, i / 1280, 12)) << 24 | Noise(i % 1280, i / 1280, 13) << 16 |
                    Noise(i % 1280, i / 1280, 14) << 8 | Noise(i % 1280, i / 1280, 15);
    };
    {
        // The block around the cache frees its textures before the renderer they belong to is
        // destroyed.
        engine::SpriteCache cache(r);
        const engine::SpriteCache::Entry* frame = cache.Get("frame");
        ASSERT_NE(frame, nullptr);
        const SDL_Rect middle{20, 20, 24, 24};
        SDL_Texture* block = cache.UniformBlock(frame->texture, middle);
        ASSERT_NE(block, nullptr);
        // One column further left the part is no longer of one colour, and the cache must refuse
        // it.
        EXPECT_EQ(cache.UniformBlock(frame->texture, {19, 20, 24, 24}), nullptr);  // one column of noise
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // SDL keeps modulation and blend mode with the texture, so both the image and the
            // block need them set before each case.
            for (SDL_Texture* t : {frame->texture, block}) {
                SDL_SetTextureColorMod(t, c.mod.r, c.mod.g, c.mod.b);
                SDL_SetTextureAlphaMod(t, c.mod.a);
                SDL_SetTextureBlendMode(t, c.blend);
            }
            noise();
            // The reference: SDL stretches the middle itself. The result is saved before the
            // background is restored for the second way.
            SDL_RenderCopyF(r, frame->texture, &middle, &c.dst);
            SDL_RenderPresent(r);
            const std::vector<Uint32> stretched(px, px + 1280 * 720);
            noise();
            // BlockPieces splits the target into pieces and calls back with the source and target
            // rectangle of each; together they have to paint what the single stretched copy did.
            engine::SpriteCache::BlockPieces(c.dst, [&](const SDL_Rect& src, const SDL_FRect& piece) {
                SDL_RenderCopyF(r, block, &src, &piece);
            });
            SDL_RenderPresent(r);
            int differing = 0, changed = 0;
            for (int i = 0; i < 1280 * 720; ++i) {
                differing += px[i] != stretched[static_cast<size_t>(i)];
                // Compared with the pattern worked out afresh. Two ways that both painted nothing
                // would agree with each other, so at least one pixel must differ from the
                // background.
                changed += px[i] != (static_cast<Uint32>(Noise(i % 1280, i / 1280, 12)) << 24 | Noise(i % 1280, i / 1280, 13) << 16 |
                                     Noise(i % 1280, i / 1280, 14) << 8 | Noise(i % 1280, i / 1280, 15));
            }
            EXPECT_EQ(differing, 0);
            EXPECT_GT(changed, 0);
            // Modulated, a blended fill of the modulated colour paints the same.
            const bool modulated = c.mod.r != 255 || c.mod.g != 255 || c.mod.b != 255 || c.mod.a != 255;
            // The third case has no modulation and the fourth does not blend either, so both stop
            // here. The first goes on, for its alpha of 250 alone.
            if (!modulated || c.blend != SDL_BLENDMODE_BLEND) continue;
            noise();
            // The modulation is worked into the fill colour beforehand, because a fill takes no
            // texture and so none of the modulation set above.
            const SDL_Color fill = engine::SpriteCache::ModulatedColour(*cache.UniformColour(frame->texture, middle), c.mod);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, fill.r, fill.g, fill.b, fill.a);
            SDL_RenderFillRectF(r, &c.dst);
            SDL_RenderPresent(r);
            differing = 0;
            // Still measured against the stretched copy saved at the start of this case, so all
            // three ways of painting have to agree.
            for (int i = 0; i < 1280 * 720; ++i) differing += px[i] != stretched[static_cast<size_t>(i)];
            EXPECT_EQ(differing, 0) << "filled";
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(screen);
}
