// The real window under Xvfb: touches reach the game as a touch screen's events reach the SDL
// driver (finger down, motion, up, normalised to the window), the window's conventions (F11 and
// Alt+Enter toggle fullscreen; size and fullscreen kept between runs in a store key of their own)
// and a start-up without ALSA's own noise.
#include <cstdlib>
#include <string>

#include "engine/kv_store.h"
#include "script_harness.h"

using nlohmann::json;

namespace {

const char* kWindowStateKey = "frontline.window";

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The display stack (dbus, the GL driver) keeps a few blocks for the process's life; leak
// checking stays on for every headless run.
std::string Launcher(const std::string& env = "") {
    return "env ASAN_OPTIONS=detect_leaks=0 " + env + " xvfb-run -a -s '-screen 0 1280x720x24'";
}

// The centre of a shown button's rectangle in a dump, on the reference screen.
json CentreOf(const json& dump, const std::string& path) {
    for (const json& b : dump["buttons"])
        if (b["path"] == path) {
            const json& r = b["rect"];
            return {r[0].get<float>() + r[2].get<float>() * 0.5f, r[1].get<float>() + r[3].get<float>() * 0.5f};
        }
    ADD_FAILURE() << "no shown button " << path;
    return {0, 0};
}

json Finger(const json& at, int finger) { return {{"at", at}, {"finger", finger}}; }

size_t AlliesAtY(const json& dump, double y) {
    size_t n = 0;
    for (const json& u : dump["allies"]) n += u["y"] == y;
    return n;
}

}  // namespace

TEST_F(ScriptTest, TouchStepsNeedTheRealWindow) {
    Seed(1);
    ScriptRun run = Run(json::array({{{"frames", 1}}, {{"touchDown", {100, 100}}}}));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("step 1: touch steps need a real window"), std::string::npos) << run.err;
}

TEST_F(ScriptTest, TouchesThroughTheWindowTapDragIgnoreASecondFingerAndPressButtons) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    Seed(1);
    ScriptRun layout = Run(json::array({{{"dump", "layout"}}, {{"quit", true}}}));
    ASSERT_EQ(layout.code, 0) << layout.err;
    const json& screen = layout.Dump("layout");
    json entry = CentreOf(screen, "mainUI/PlacePannel/PlacementPanel/Roster/Entry0");
    json statTree = CentreOf(screen, "mainUI/StatTreeButton");

    json steps = json::array({
        // A roster entry takes a tap: its unit is chosen.
        {{"touchDown", entry}}, {{"touchUp", entry}},
        // A tap places one unit.
        {{"touchDownWorld", World(15.25f, 18.75f)}}, {{"touchUpWorld", World(15.25f, 18.75f)}},
        {{"dump", "tapped"}},
        // A drag places along its path.
        {{"touchDownWorld", World(15.1f, 19.75f)}},
    });
    for (float x : {15.6f, 16.1f, 16.6f, 17.1f, 17.4f}) steps.push_back({{"touchMoveWorld", World(x, 19.75f)}});
    steps.push_back({{"touchUpWorld", World(17.4f, 19.75f)}});
    steps.push_back({{"dump", "dragged"}});
    // While the first finger holds, a second one presses, moves and lifts: nothing of it counts.
    steps.push_back({{"touchDownWorld", Finger(World(15.25f, 20.75f), 1)}});
    steps.push_back({{"touchDownWorld", Finger(World(16.25f, 21.25f), 2)}});
    steps.push_back({{"touchMoveWorld", Finger(World(17.25f, 21.25f), 2)}});
    steps.push_back({{"touchUpWorld", Finger(World(17.25f, 21.25f), 2)}});
    steps.push_back({{"touchUpWorld", Finger(World(15.25f, 20.75f), 1)}});
    steps.push_back({{"dump", "twoFingers"}});
    // A button takes a tap.
    steps.push_back({{"touchDown", statTree}});
    steps.push_back({{"touchUp", statTree}});
    steps.push_back({{"dump", "button"}});
    ScriptRun run = Run(steps, "--window", Launcher());
    ASSERT_EQ(run.code, 0) << run.err;

    const json& tapped = run.Dump("tapped");
    ASSERT_EQ(tapped["allies"].size(), 1u);
    EXPECT_EQ(tapped["allies"][0]["x"], 15.25);
    EXPECT_EQ(tapped["allies"][0]["y"], 18.75);
    EXPECT_EQ(AlliesAtY(run.Dump("dragged"), 19.75), 5u);
    const json& two = run.Dump("twoFingers");
    EXPECT_EQ(AlliesAtY(two, 20.75), 1u);
    EXPECT_EQ(AlliesAtY(two, 21.25), 0u) << "the second finger placed something";
    EXPECT_EQ(run.Dump("button")["openViews"], json::array({"StatTreeView"}));
}

TEST_F(ScriptTest, F11AndAltEnterToggleFullscreenAndTheWindowIsKeptBetweenRuns) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    Seed(1);
    ScriptRun first = Run(json::array({
        {{"dump", "start"}},
        {{"key", "F11"}},
        {{"dump", "full"}},
        {{"keyDown", "Alt"}},
        {{"key", "Return"}},
        {{"keyUp", "Alt"}},
        {{"dump", "back"}},
        {{"key", "F11"}},
    }), "--window", Launcher());
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.Dump("start")["window"], json({{"width", 1280}, {"height", 720}, {"fullscreen", false}}));
    EXPECT_EQ(first.Dump("full")["window"]["fullscreen"], true);
    EXPECT_EQ(first.Dump("back")["window"]["fullscreen"], false);

    {
        engine::KvStore store(dataDir.string());
        json kept = json::parse(store.GetString(kWindowStateKey), nullptr, false);
        EXPECT_EQ(kept, json({{"width", 1280}, {"height", 720}, {"fullscreen", true}}));
    }
    ScriptRun second = Run(json::array({{{"dump", "restored"}}}), "--window", Launcher());
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.Dump("restored")["window"]["fullscreen"], true);
}

TEST_F(ScriptTest, AStoredWindowStateIsReadWithCare) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    struct Case {
        const char* stored;
        json window;
    };
    const Case cases[] = {
        {"{not json", {{"width", 1280}, {"height", 720}, {"fullscreen", false}}},
        {R"({"width": "wide", "height": 700, "fullscreen": false})", {{"width", 1280}, {"height", 720}, {"fullscreen", false}}},
        // Sizes come back inside what the window may be: at least 320 x 180, at most the screen.
        {R"({"width": 99999999999, "height": -5, "fullscreen": false})", {{"width", 1280}, {"height", 180}, {"fullscreen", false}}},
        {R"({"width": 800, "height": 450, "fullscreen": false})", {{"width", 800}, {"height", 450}, {"fullscreen", false}}},
    };
    for (const Case& c : cases) {
        Seed(1);
        {
            engine::KvStore store(dataDir.string());
            store.SetString(kWindowStateKey, c.stored);
            store.Flush();
        }
        ScriptRun run = Run(json::array({{{"dump", "opened"}}, {{"quit", true}}}), "--window", Launcher());
        ASSERT_EQ(run.code, 0) << c.stored << "\n" << run.err;
        EXPECT_EQ(run.Dump("opened")["window"], c.window) << c.stored;
    }
}

TEST_F(ScriptTest, WithoutASoundCardTheWindowSaysSoInOneLineOfItsOwn) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    Seed(1);
    ScriptRun run = Run(json::array({{{"frames", 2}}}), "--window", Launcher("SDL_AUDIODRIVER=alsa"));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
    size_t silent = 0;
    for (size_t at = run.err.find("plays silently"); at != std::string::npos; at = run.err.find("plays silently", at + 1))
        ++silent;
    EXPECT_LE(silent, 1u) << run.err;
}
