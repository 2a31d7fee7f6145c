// The screenshot tool driven by scripted key releases over a small resource folder of its own.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "devtools/screen_shot_scene.h"
#include "devtools/screen_shot_system.h"
#include "engine/application.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"

namespace fs = std::filesystem;
using engine::KeyCode;
using engine::ScriptedInput;

namespace {

// Records every capture request; relative paths land in the data folder, as on the platform.
class RecordingCaptureBackend : public engine::HeadlessBackend {
public:
    // One request as the tool made it: path is kept unresolved, and error holds the backend's
    // message when ok is false.
    struct Call {
        engine::Rect rect;
        std::string path;
        bool ok = false;
        std::string error;
    };
    std::vector<Call> calls;

    // Failed requests are recorded too, so tests can count requests and check rectangles even
    // where nothing can be drawn.
    bool CapturePng(const engine::Rect& rect, const std::string& path, std::string* error) override {
        Call call;
        call.rect = rect;
        call.path = path;
        // The qualified call runs the base version; a plain one would recurse into this override.
        // Only the file written uses the resolved path.
        call.ok = HeadlessBackend::CapturePng(rect, engine::Application::ResolveDataPath(path), &call.error);
        if (error) *error = call.error;
        calls.push_back(call);
        return call.ok;
    }
};

// A body of one pure colour standing on the show spot, a black shadow across its lower part (the
// tool hides it) and a white mark at its upper right (the tool shows it).
std::string Resource(int n, const char* rgb, const char* width = "1") {
    // The colour and width are spliced in as JSON text, so rgb must be a list of members without
    // braces. The rising sorting orders put the mark above the shadow and the shadow above the
    // body.
    return std::string(R"({"name": "Magic_)") + std::to_string(n) + R"(",
      "sprite": "no_such_image", "size": {"x": )" + width + R"(, "y": 1}, "pivot": {"x": 0.5, "y": 0},
      "color": {)" + rgb + R"(}, "sortingOrder": 10,
      "children": [
        {"name": "Shadow", "sprite": "no_such_image", "size": {"x": 1.2, "y": 0.3},
         "color": {"r": 0, "g": 0, "b": 0}, "label": " ", "sortingOrder": 11},
        {"name": "Create", "active": false, "position": {"x": 0.3, "y": 0.8}, "sprite": "no_such_image",
         "size": {"x": 0.3, "y": 0.3}, "color": {"r": 1, "g": 1, "b": 1}, "label": " ", "sortingOrder": 12}]})";
}

// Channels run from 0 to 255; At returns -1 in each when the image cannot be loaded, which no
// expected colour comes near.
struct Pixel {
    int r, g, b;
};

// Runs the tool in a small scene on a recording backend, with content and data folders of its own.
// A test releases keys through Release, which runs one whole frame, then looks at the tool, the
// recorded calls and the PNG files written. Both folder settings outlive the engine, so they are
// saved in SetUp and restored in TearDown.
class ScreenShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        dir_ = fs::temp_directory_path() / ("fl-screenshot-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "content/Magics");
        Write("Magics/1.json", Resource(1, R"("r": 1, "g": 0, "b": 0)"));
        Write("Magics/2.json", Resource(2, R"("r": 0, "g": 1, "b": 0)"));
        Write("Magics/3.json", Resource(3, R"("r": 0, "g": 0, "b": 1)", "0.6"));  // narrower
        previousContent_ = engine::Application::contentPath();
        previousData_ = engine::Application::persistentDataPath();
        engine::Application::SetContentPath((dir_ / "content").string());
        engine::Application::SetPersistentDataPath((dir_ / "data").string());

        auto backend = std::make_unique<RecordingCaptureBackend>();
        // The pointer is taken before the move, since the engine owns the backend from Init on; it
        // must not be used after Shutdown.
        backend_ = backend.get();
        engine::Engine::Get().Init(std::move(backend));
        auto& scene = engine::Scene::Current();
        scene.BeginBuild();
        auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        // The view reaches 3.1 units above and below the centre, so 720 pixels cover 6.2 units,
        // about 116 pixels per unit. The sampled pixel positions depend on this value.
        camera->orthographicSize = 3.1f;
        camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
        tool_ = engine::GameObject::Create("ScreenShotSystem")->AddComponent<ScreenShotSystem>();
        tool_->debugText = engine::GameObject::Create("DebugText")->AddComponent<engine::Text>();
        scene.EndBuild();
        // One frame runs before any key is queued, so tests start from a scene that is already
        // running.
        engine::Engine::Get().RunFrame();
    }

    void TearDown() override {
        // The engine stops before the paths are restored and the folder is deleted, so it never
        // runs a frame against either change.
        engine::Engine::Get().Shutdown();
        engine::Application::SetContentPath(previousContent_);
        engine::Application::SetPersistentDataPath(previousData_);
        fs::remove_all(dir_);
        engine::Log::SetQuiet(false);
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / "content" / name) << text; }

    // Releases the keys in the next frame and runs it.
    void Release(std::initializer_list<KeyCode> keys) {
        // Input is stamped with the frame about to run. All keys get the same number, so the tool
        // sees them released together, whatever their order in the list.
        int64_t frame = engine::Time::frameCount() + 1;
        for (KeyCode k : keys) backend_->Queue(ScriptedInput{frame, ScriptedInput::Kind::KeyRelease, {}, k, {}});
        engine::Engine::Get().RunFrame();
    }

    // The absolute path the tool is expected to pass for a centred capture: number 2 gives 2.png
    // in the Sprites folder of the data path.
    std::string SpritePath(int n) const { return (dir_ / "data/Sprites" / (std::to_string(n) + ".png")).string(); }
    const std::string& Text() const { return tool_->debugText->text; }

    // Skips the test when this build draws no offscreen images.
    bool DrawingMissing() const {
        // Only this one message leads to a skip; another error still reaches the test's own
        // checks. Before the first capture the answer is false, so ask after one.
        for (const auto& c : backend_->calls)
            if (!c.ok && c.error.find("not built in") != std::string::npos) return true;
        return false;
    }

    // Pixel (x, y) of a PNG, counted from its lower-left corner.
    static Pixel At(const std::string& png, int x, int y) {
        SDL_Surface* raw = IMG_Load(png.c_str());
        // ASSERT_NE cannot be used in a function that returns a value, hence EXPECT_NE followed by
        // an early return.
        EXPECT_NE(raw, nullptr) << png;
        if (!raw) return {-1, -1, -1};
        // One fixed pixel format makes the shifts below pick red, green and blue whatever format
        // the PNG was loaded in.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        // Surface rows run from the top, so y is flipped: in an image 128 high, y = 20 reads row
        // 107. The pitch is in bytes and may include padding, so a quarter of it, not the width,
        // is the step between rows.
        Uint32 v = static_cast<const Uint32*>(s->pixels)[(s->h - 1 - y) * (s->pitch / 4) + x];
        SDL_FreeSurface(s);
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    }
    static std::pair<int, int> Size(const std::string& png) {
        SDL_Surface* raw = IMG_Load(png.c_str());
        // An unreadable file gives 0 by 0, which then fails the comparison with the expected size.
        if (!raw) return {0, 0};
        std::pair<int, int> size{raw->w, raw->h};
        SDL_FreeSurface(raw);
        return size;
    }

    fs::path dir_;
    std::string previousContent_, previousData_;
    RecordingCaptureBackend* backend_ = nullptr;
    ScreenShotSystem* tool_ = nullptr;
};

// The tolerance absorbs rounding, as for the background of 0.5, which lies between 127 and 128,
// and still tells the test colours apart.
void ExpectPixel(Pixel p, int r, int g, int b) {
    EXPECT_NEAR(p.r, r, 8);
    EXPECT_NEAR(p.g, g, 8);
    EXPECT_NEAR(p.b, b, 8);
}

// Capture pixels: one on the body where the shadow would lie, one on the "Create" mark.
constexpr int kBodyX = 20, kBodyY = 20, kMarkX = 98, kMarkY = 93;

}  // namespace

// The tool's own screen frames the shipped samples in the centred capture.
TEST_F(ScreenShotTest, ScreenShotSceneFramesTheShippedSampleInTheCapture) {
    // Replaces the fixture's own folder and has to come before the key release, because the tool
    // reads a resource when it shows it.
    engine::Application::SetContentPath(std::string(FL_SOURCE_DIR) + "/content");
    RegisterScreenShotScene();
    engine::Engine::Get().LoadSceneNow(kScreenShotSceneName);
    // The loaded scene has a tool of its own, so the pointer from SetUp must be replaced before it
    // is used again.
    tool_ = engine::Scene::Current().FindPath("ScreenShotSystem")->GetComponent<ScreenShotSystem>();
    ASSERT_EQ(tool_->debugText, engine::Scene::Current().FindPath("ShotUI/DebugText")->GetComponent<engine::Text>());
    Release({KeyCode::E, KeyCode::C});
    ASSERT_EQ(backend_->calls.size(), 1u);
    if (DrawingMissing()) GTEST_SKIP() << "offscreen drawing is not built in";
    ASSERT_TRUE(backend_->calls[0].ok) << backend_->calls[0].error;
    ExpectPixel(At(SpritePath(2), kBodyX, kBodyY), 56, 128, 230);  // the body of sample 2
}

TEST_F(ScreenShotTest, EThenCCapturesTheShownObjectUnderItsOwnNumber) {
    // The number starts at 1 but nothing is shown for it; the first E moves on to 2 and shows
    // that.
    EXPECT_EQ(tool_->shownObject(), nullptr);
    Release({KeyCode::E});
    EXPECT_EQ(tool_->curNum, 2);
    EXPECT_EQ(Text(), "2");
    engine::GameObject* shown = tool_->shownObject();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name, "Magic_2");
    // At about 116 pixels per unit, 0.55 units are 64 pixels, half the capture's height. The
    // body's foot therefore stands on the lower edge of the picture.
    EXPECT_EQ(shown->position(), engine::Vector3(0, -0.55f, 0));
    EXPECT_FALSE(shown->Find("Shadow")->activeSelf());
    EXPECT_TRUE(shown->Find("Create")->activeSelf());

    Release({KeyCode::C});
    // The request is already there when Release returns, as the capture is taken within the frame
    // of the key.
    ASSERT_EQ(backend_->calls.size(), 1u);
    if (DrawingMissing()) GTEST_SKIP() << "offscreen drawing is not built in";
    const auto& call = backend_->calls[0];
    EXPECT_EQ(call.path, SpritePath(2));
    // The rectangle is centred on a screen of 1280 by 720: (1280 - 128) / 2 = 576 and (720 - 128)
    // / 2 = 296.
    EXPECT_EQ(call.rect.x, 576);
    EXPECT_EQ(call.rect.y, 296);
    EXPECT_EQ(call.rect.width, 128);
    EXPECT_EQ(call.rect.height, 128);
    ASSERT_TRUE(call.ok) << call.error;
    EXPECT_EQ(Text(), "2 capturing complete");
    ExpectPixel(At(SpritePath(2), kBodyX, kBodyY), 0, 255, 0);  // shadow hidden
    // The mark's centre lies 0.3 units right of the screen centre and 0.8 - 0.55 = 0.25 above it,
    // about 35 and 29 pixels. From the picture's middle at 64 that leads to about (99, 93).
    ExpectPixel(At(SpritePath(2), kMarkX, kMarkY), 255, 255, 255);  // "Create" shown
}

TEST_F(ScreenShotTest, EAndCInOneFrameCaptureTheNewObjectWithoutTheOldOne) {
    Release({KeyCode::E});
    engine::GameObject* old = tool_->shownObject();
    Release({KeyCode::E, KeyCode::C});
    // The old object must be gone within the same frame, before the capture is drawn, or both
    // bodies would be in the picture.
    EXPECT_FALSE(engine::IsAlive(old));
    ASSERT_EQ(backend_->calls.size(), 1u);
    if (DrawingMissing()) GTEST_SKIP() << "offscreen drawing is not built in";
    EXPECT_EQ(backend_->calls[0].path, SpritePath(3));
    ExpectPixel(At(SpritePath(3), 64, kBodyY), 0, 0, 255);
    // Body 3 is 0.6 units wide, about 70 pixels, and covers columns 29 to 99 or so; body 2 covered
    // about 6 to 122. Column 20 is therefore background only if the old object is gone.
    ExpectPixel(At(SpritePath(3), kBodyX, kBodyY), 128, 128, 128);  // where only the old, wider one stood
}

TEST_F(ScreenShotTest, SAdvancesTheNumberWithoutShowingAndCapturesTheWholeScreen) {
    Release({KeyCode::E});
    engine::GameObject* shown = tool_->shownObject();
    Release({KeyCode::S});
    EXPECT_EQ(tool_->curNum, 3);
    // The text and the object follow Q and E only, so after S they still say 2 while the number is
    // 3.
    EXPECT_EQ(Text(), "2");
    EXPECT_EQ(tool_->shownObject(), shown);
    ASSERT_EQ(backend_->calls.size(), 1u);
    const RecordingCaptureBackend::Call whole = backend_->calls[0];  // a copy: more calls follow
    // Month and day carry no leading zero, and the time is three to six digits run together. The
    // path is relative, unlike that of a centred capture.
    EXPECT_TRUE(std::regex_match(whole.path, std::regex(R"(Assets/Sprites/ScreenShots/\d{4}-[1-9]\d?-[1-9]\d?-\d{3,6}\.png)")))
        << whole.path;
    EXPECT_EQ(whole.rect.x, 0);
    EXPECT_EQ(whole.rect.y, 0);
    EXPECT_EQ(whole.rect.width, 1280);
    EXPECT_EQ(whole.rect.height, 720);

    // The next centred capture is filed under the number S moved to, showing the object of 2.
    Release({KeyCode::C});
    ASSERT_EQ(backend_->calls.size(), 2u);
    EXPECT_EQ(backend_->calls[1].path, SpritePath(3));
    if (DrawingMissing()) GTEST_SKIP() << "offscreen drawing is not built in";
    // The relative path must end up below the data folder, not below the working directory.
    EXPECT_TRUE(fs::exists(dir_ / "data" / whole.path));
    // Green is the colour of object 2, found here in the file of number 3.
    ExpectPixel(At(SpritePath(3), kBodyX, kBodyY), 0, 255, 0);
}

TEST_F(ScreenShotTest, TwoCapturesOfOneNumberOverwriteOneFile) {
    Release({KeyCode::E, KeyCode::C});
    // Five units are about 580 pixels, far beyond the 64 the capture reaches from the centre. C
    // does not load the object again, so the new position still holds for the second picture.
    tool_->shownObject()->SetPosition({5, 5, 0});  // out of the centred rectangle
    Release({KeyCode::C});
    ASSERT_EQ(backend_->calls.size(), 2u);
    EXPECT_EQ(backend_->calls[0].path, SpritePath(2));
    EXPECT_EQ(backend_->calls[1].path, SpritePath(2));
    if (DrawingMissing()) GTEST_SKIP() << "offscreen drawing is not built in";
    int files = 0;
    // The check yields true or false, which adds 1 or 0 to the count.
    for (const auto& entry : fs::directory_iterator(dir_ / "data/Sprites")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
    ExpectPixel(At(SpritePath(2), kBodyX, kBodyY), 128, 128, 128);  // the second picture: background only
}

TEST_F(ScreenShotTest, QAtOneGoesToZeroRemovesTheOldObjectAndShowsNothing) {
    Release({KeyCode::E});
    Release({KeyCode::Q});
    ASSERT_NE(tool_->shownObject(), nullptr);
    EXPECT_EQ(tool_->shownObject()->name, "Magic_1");
    engine::GameObject* old = tool_->shownObject();

    // Capturing starts only now, so the single line expected below must come from the step to 0.
    engine::Log::StartCapture();
    Release({KeyCode::Q});
    std::vector<std::string> lines = engine::Log::StopCapture();
    // The number does not stop at 1. Stepping to a number without a resource still updates the
    // text and removes the old object, and the failed lookup is logged once.
    EXPECT_EQ(tool_->curNum, 0);
    EXPECT_EQ(Text(), "0");
    EXPECT_EQ(tool_->shownObject(), nullptr);
    EXPECT_FALSE(engine::IsAlive(old));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Magics/0"), std::string::npos) << lines[0];
}

TEST_F(ScreenShotTest, MalformedResourceIsLoggedWithItsPlaceAndShowsNothing) {
    Write("Magics/2.json", R"({"name": "Magic_2",
      "colour": {"r": 1}})");
    engine::Log::StartCapture();
    Release({KeyCode::E});
    std::vector<std::string> lines = engine::Log::StopCapture();
    // The loader's exception does not leave the frame: it turns into one log line and nothing is
    // shown.
    EXPECT_EQ(tool_->shownObject(), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("2.json:2:"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("unknown key \"colour\""), std::string::npos) << lines[0];
}

TEST_F(ScreenShotTest, KeysOfOneFrameActInTheOrderQECS) {
    // Q and E cancel out but show the object again; C's capture, taken at the end of the frame,
    // files under the number S has moved to by then.
    Release({KeyCode::S, KeyCode::C, KeyCode::E, KeyCode::Q});
    // From 1, Q goes to 0, E back to 1 and S on to 2.
    EXPECT_EQ(tool_->curNum, 2);
    ASSERT_NE(tool_->shownObject(), nullptr);
    // E showed its object before S moved the number, hence 1 here although the number is 2.
    EXPECT_EQ(tool_->shownObject()->name, "Magic_1");
    ASSERT_EQ(backend_->calls.size(), 2u);
    EXPECT_EQ(backend_->calls[0].path, SpritePath(2));
    // The widths tell the two requests apart: the centred one of C comes first, the whole screen
    // of S second.
    EXPECT_EQ(backend_->calls[0].rect.width, 128);
    EXPECT_EQ(backend_->calls[1].rect.width, 1280);
}

TEST_F(ScreenShotTest, NothingHappensWhileTheToolIsInactive) {
    // Updates do not reach a component on an inactive object, so these key releases go by unseen
    // and are not made up for later.
    tool_->gameObject()->SetActive(false);
    Release({KeyCode::E, KeyCode::C, KeyCode::S});
    EXPECT_EQ(tool_->curNum, 1);
    EXPECT_EQ(tool_->shownObject(), nullptr);
    EXPECT_TRUE(backend_->calls.empty());
}

TEST_F(ScreenShotTest, CaptureLargerThanTheScreenIsClippedToItWithALogLine) {
    struct Case {
        engine::Vector2 size;
        engine::Rect expected;
    };
    // Each side is clipped on its own and the result is centred. A size of 2000 by 100 becomes
    // 1280 wide from x = 0, and its height of 100 starts at (720 - 100) / 2 = 310. A width of 100
    // starts at (1280 - 100) / 2 = 590.
    const Case cases[] = {
        {{2000, 100}, {0, 310, 1280, 100}},
        {{100, 1000}, {590, 0, 100, 720}},
        {{1500.9f, 900}, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y);
        // Emptied each round, so that the first call below belongs to this case.
        backend_->calls.clear();
        tool_->screenShotSize = c.size;
        engine::Log::StartCapture();
        tool_->CaptureScreen();
        // CaptureScreen only asks for the picture; the request reaches the backend when a frame
        // runs.
        engine::Engine::Get().RunFrame();
        std::vector<std::string> lines = engine::Log::StopCapture();
        ASSERT_EQ(backend_->calls.size(), 1u);
        const engine::Rect& r = backend_->calls[0].rect;
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
        // Only the first line has to speak of clipping; further lines may follow it.
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find("clipped"), std::string::npos) << lines[0];
    }
    // An empty size captures nothing, and says so.
    backend_->calls.clear();
    // Fractions are cut off, not rounded: 0.9 becomes 0, and the log line gives the size as 0x64.
    tool_->screenShotSize = {0.9f, 64};
    engine::Log::StartCapture();
    tool_->CaptureScreen();
    engine::Engine::Get().RunFrame();
    std::vector<std::string> lines = engine::Log::StopCapture();
    EXPECT_TRUE(backend_->calls.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("0x64"), std::string::npos) << lines[0];
}

TEST_F(ScreenShotTest, CapturedPngHasTheConfiguredSize) {
    // A fractional size is cut to whole pixels, so 200.7 gives 200. The last case fills the screen
    // exactly and must come out whole.
    const std::pair<engine::Vector2, std::pair<int, int>> cases[] = {
        {{128, 128}, {128, 128}}, {{200.7f, 50}, {200, 50}}, {{33, 77}, {33, 77}}, {{1280, 720}, {1280, 720}}};
    for (const auto& [size, expected] : cases) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        tool_->screenShotSize = size;
        tool_->CaptureScreen();
        engine::Engine::Get().RunFrame();
        if (DrawingMissing()) GTEST_SKIP() << "offscreen drawing is not built in";
        ASSERT_TRUE(backend_->calls.back().ok) << backend_->calls.back().error;
        // No key is released, so the number stays 1 and each round overwrites the same file; the
        // size read is that of the latest capture.
        EXPECT_EQ(Size(SpritePath(1)), expected);
    }
}

TEST(ScreenShotFileName, PlainDecimalDateAndRunTogetherTime) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* expected;
    };
    // No part is padded: 9:03:07 becomes 937 and 14:05:30 becomes 14530. Midnight gives 000, the
    // shortest time there is, one digit for each part.
    const Case cases[] = {
        {2024, 3, 5, 9, 3, 7, "Assets/Sprites/ScreenShots/2024-3-5-937.png"},
        {2025, 12, 31, 23, 59, 59, "Assets/Sprites/ScreenShots/2025-12-31-235959.png"},
        {2026, 1, 1, 0, 0, 0, "Assets/Sprites/ScreenShots/2026-1-1-000.png"},
        {2024, 10, 20, 14, 5, 30, "Assets/Sprites/ScreenShots/2024-10-20-14530.png"},
    };
    for (const Case& c : cases) {
        std::tm t{};
        // The tm structure counts years from 1900 and months from 0, while the table uses calendar
        // values.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(ScreenShotFileName(t), c.expected);
    }
}
