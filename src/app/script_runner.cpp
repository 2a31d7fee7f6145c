/*
 * Runs the real main scene from a list of JSON steps, on a headless or a window backend.
 * ScriptCommand loads the script, takes the data folder, starts the engine and passes each step to
 * Runner, which turns it into queued input and then runs frames so that the game reacts. Input
 * takes effect only when a frame runs, so nearly every step pairs the two. Engine, store and
 * records are process-wide, so the order of start-up and shutdown in ScriptCommand matters.
 */
#include "app/script_runner.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_scene.h"
#include "app/script_steps.h"
#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "data/content_error.h"
#include "data/enums.h"
#include "data/json_document.h"
#include "engine/application.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/video.h"
#include "engine/camera.h"
#include "engine/data_folder_lock.h"
#include "engine/engine.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "placement/place_pannel.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"
#include "services/root_system.h"
#include "ui/base_view_static.h"
#include "ui/escape_system.h"
#include "ui/simple_popup_view.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The whole game screen, for captures.
engine::Rect WholeScreen() {
    return {0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

// Plays steps against the running engine. Failures are thrown as ScriptError and caught in
// ScriptCommand, which adds the step's index.
struct Runner {
    // Not owned: it comes from the backend, and must be set before the first step that queues
    // input.
    engine::ScriptedInputQueue* input = nullptr;
    std::ostream& out;
    // Once true, Frames runs nothing more and ScriptCommand takes no further step.
    bool quit = false;

    explicit Runner(std::ostream& o) : out(o) {}

    // Input is stamped for the coming frame: at frame count 41 it is queued for frame 42, the one
    // the next Frames call runs.
    int64_t next() const { return engine::Time::frameCount() + 1; }

    void Queue(engine::ScriptedInput::Kind kind, engine::Vector2 pos = {}, engine::KeyCode key = engine::KeyCode::None,
               std::string text = {}) {
        input->Queue({next(), kind, pos, key, std::move(text)});
    }

    // Stops early when the engine reports its end, and remembers that in quit, so later calls
    // return at once.
    void Frames(int64_t n) {
        for (int64_t i = 0; i < n && !quit; ++i)
            if (!engine::Engine::Get().RunFrame()) quit = true;
    }

    // Reference screen (origin top left, y down) to the engine's screen (origin lower left).
    static engine::Vector2 FromReference(engine::Vector2 p) { return {p.x, static_cast<float>(engine::Screen::height()) - p.y}; }
    // World points depend on where the camera is at the moment of the call, so the same point can
    // land elsewhere on the screen after the camera has moved.
    static engine::Vector2 FromWorld(engine::Vector2 p) {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) throw ScriptError("there is no main camera to convert world positions");
        engine::Vector3 s = cam->WorldToScreenPoint({p.x, p.y, 0});
        return {s.x, s.y};
    }

    // Takes two frames, so the game sees the press and the release as separate events in
    // successive frames.
    void Tap(engine::Vector2 p) {
        using K = engine::ScriptedInput::Kind;
        Queue(K::Press, p);
        Frames(1);
        Queue(K::Release, p);
        Frames(1);
    }

    // A shown user-interface element by path, for the steps that aim at one.
    static engine::GameObject* ShownElement(const std::string& path) {
        engine::GameObject* obj = engine::Scene::Current().FindPath(path);
        if (!obj) throw ScriptError("no object at path \"" + path + "\"");
        if (!obj->GetComponent<engine::RectTransform>())
            throw ScriptError("the object at \"" + path + "\" is not a user-interface element");
        // A hidden element may still have a rectangle, and a tap there would hit something else
        // without any error, so it is refused here.
        if (!obj->activeInHierarchy()) throw ScriptError("the element at \"" + path + "\" is not shown");
        return obj;
    }

    // The element's rectangle on the reference screen: [x, y, w, h], origin top left, y down.
    static ordered_json ReferenceRect(const engine::GameObject* obj) {
        engine::Rect r = obj->GetComponent<engine::RectTransform>()->ScreenRect();
        // The engine's y counts from the bottom, so the top edge is y + height: on a screen 1080
        // high, a rectangle at y 200 with height 84 gets top 796. This is the inverse of
        // FromReference, so dumped rectangles can be used as points in a script.
        float top = static_cast<float>(engine::Screen::height()) - (r.y + r.height);
        return ordered_json::array({r.x, top, r.width, r.height});
    }

    // A finger through the driver's own touch events.
    void Touch(const ScriptStep& step) {
        // The suffix "World" selects the coordinate system and is then cut off: "touchDownWorld"
        // becomes "touchDown" with a world point.
        const bool world = step.action.size() > 5 && step.action.compare(step.action.size() - 5, 5, "World") == 0;
        const std::string phase = world ? step.action.substr(0, step.action.size() - 5) : step.action;
        engine::TouchPhase p = phase == "touchDown" ? engine::TouchPhase::Down
                               : phase == "touchMove" ? engine::TouchPhase::Move
                                                      : engine::TouchPhase::Up;
        const engine::Vector2 at = world ? FromWorld(step.points[0]) : FromReference(step.points[0]);
        // Touches bypass the scripted input queue and go straight to the backend, which may refuse
        // them; the frame below then lets the game see the touch.
        if (!engine::Engine::Get().backend().InjectTouch(p, step.finger, at))
            throw ScriptError("touch steps need a real window: run the script with --window");
        Frames(1);
    }

    void Pointer(const ScriptStep& step) {
        const bool world = step.action.size() > 5 && step.action.compare(step.action.size() - 5, 5, "World") == 0;
        const std::string verb = world ? step.action.substr(0, step.action.size() - 5) : step.action;
        // Converts on demand, since only a drag has a second point.
        auto point = [&](size_t i) { return world ? FromWorld(step.points[i]) : FromReference(step.points[i]); };
        using K = engine::ScriptedInput::Kind;
        if (verb == "press" || verb == "move" || verb == "release") {
            Queue(verb == "press" ? K::Press : verb == "move" ? K::Move : K::Release, point(0));
            Frames(1);
        } else if (verb == "tap") {
            Tap(point(0));
        } else if (verb == "pressRelease") {
            // A quick click or touch: both edges reach the game in the same frame.
            engine::Vector2 p = point(0);
            // No frame runs between the two calls, so next() gives both the same frame number.
            Queue(K::Press, p);
            Queue(K::Release, p);
            Frames(1);
        } else if (verb == "drag") {
            // Both ends are converted before any frame runs, so a camera that moves during a
            // dragWorld does not bend the path.
            engine::Vector2 a = point(0);
            engine::Vector2 b = point(1);
            const int64_t n = step.frames;
            Queue(K::Press, a);
            Frames(1);
            // Counting from 1 to n makes the last move land exactly on b. A drag from x 0 to 100
            // over 10 frames moves to 10, 20 and so on up to 100, and takes 12 frames with the
            // press and release. ReadScriptStep keeps n at 1 or more, so the division is defined.
            for (int64_t i = 1; i <= n; ++i) {
                float t = static_cast<float>(i) / static_cast<float>(n);
                Queue(K::Move, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
                Frames(1);
            }
            Queue(K::Release, b);
            Frames(1);
        }
    }

    // Writes the state as one JSON line without running a frame, so it shows what the last frame
    // left. Keys are written in the order they are set here, because ordered_json keeps insertion
    // order.
    void Dump(const std::string& label) {
        ordered_json d;
        d["label"] = label;
        d["frame"] = engine::Time::frameCount();
        BattleView* bv = BattleView::Inst();
        // Null outside the main scene (the developer's screenshot screen).
        d["battleState"] = bv ? ordered_json(ToString(bv->curBattleStateType)) : ordered_json(nullptr);
        auto& rec = UserBattleDataBase::Inst();
        d["highestStage"] = rec.highestStage;
        d["lateSelectStageNum"] = rec.lateSelectStageNum;
        d["curSelectPlaceListNum"] = rec.curSelectPlaceListNum;
        PlacePannel* panel = bv ? bv->placePannel : nullptr;
        // This is the text on the panel, not a number from the game's data; it is null when there
        // is no panel or no such text.
        d["provisions"] = panel && panel->placeProvisionsText ? ordered_json(panel->placeProvisionsText->text) : ordered_json(nullptr);
        auto units = [](const std::vector<BaseUnit*>& list) {
            ordered_json arr = ordered_json::array();
            for (BaseUnit* u : list) {
                ordered_json o;
                o["idx"] = u->idx;
                engine::Vector3 p = u->gameObject()->position();
                o["x"] = p.x;
                o["y"] = p.y;
                o["hp"] = u->hp;
                arr.push_back(o);
            }
            return arr;
        };
        d["allies"] = bv ? units(bv->allyList) : ordered_json::array();
        d["enemies"] = bv ? units(bv->enemyList) : ordered_json::array();
        // One walk of the scene for the open views and the shown texts.
        ordered_json open = ordered_json::array();
        ordered_json texts = ordered_json::array();
        ordered_json buttons = ordered_json::array();
        // Inactive objects need their own test below, since a view's root and the object that
        // holds the view can differ in whether they are active.
        for (engine::GameObject* obj : engine::Scene::Current().AllObjects()) {
            bool shown = obj->activeInHierarchy();
            bool laidOut = obj->GetComponent<engine::RectTransform>() != nullptr;
            for (auto& c : obj->components()) {
                if (auto* v = dynamic_cast<IView*>(c.get()); v && v->ViewRoot() && v->ViewRoot()->activeInHierarchy())
                    open.push_back(obj->name);
                // A text without a RectTransform is still listed, only without a rectangle; a
                // button without one is left out, as a script would have nowhere to aim.
                if (auto* t = dynamic_cast<engine::Text*>(c.get()); shown && t && t->enabled() && !t->text.empty()) {
                    ordered_json entry{{"path", obj->Path()}, {"text", t->text}};
                    if (laidOut) entry["rect"] = ReferenceRect(obj);
                    texts.push_back(entry);
                }
                if (auto* b = dynamic_cast<engine::Button*>(c.get()); shown && laidOut && b && b->enabled())
                    buttons.push_back({{"path", obj->Path()}, {"rect", ReferenceRect(obj)}});
            }
        }
        d["openViews"] = open;
        // An entry without a view is written as null, not skipped, so the positions in the list
        // match those in the stack.
        ordered_json stack = ordered_json::array();
        if (EscapeSystem* es = EscapeSystem::Inst())
            for (auto& a : es->escapeActions)
                stack.push_back(a.view && a.view->gameObject() ? ordered_json(a.view->gameObject()->name) : ordered_json(nullptr));
        d["escapeStack"] = stack;
        SimplePopupView* popup = SimplePopupView::Inst();
        ordered_json shown = nullptr;
        // The centre text wins over the top text when both are enabled; a closed popup, or one
        // with neither text enabled, gives null.
        if (popup && popup->IsActive() && popup->rootView->activeInHierarchy()) {
            if (popup->centerText && popup->centerText->enabled()) shown = popup->centerText->text;
            else if (popup->topText && popup->topText->enabled()) shown = popup->topText->text;
        }
        d["popup"] = shown;
        ordered_json queue = ordered_json::array();
        if (popup)
            for (auto& n : popup->queuedNotices()) queue.push_back(n.text);
        d["popupQueue"] = queue;
        d["texts"] = texts;
        d["buttons"] = buttons;
        d["scene"] = engine::Engine::Get().sceneName();
        // Stays null when the backend reports no window.
        ordered_json window = nullptr;
        if (auto w = engine::Engine::Get().backend().windowState())
            window = {{"width", w->width}, {"height", w->height}, {"fullscreen", w->fullscreen}};
        d["window"] = window;
        // Frames the current (or last) battle has run, counted as simulate counts them.
        d["battleFrames"] = bv ? ordered_json(bv->battleFrames()) : ordered_json(nullptr);
        // Indent -1 keeps the whole object on one line and non-ASCII text is written as it is. The
        // replace handler swaps invalid UTF-8 for a replacement character, where the default would
        // throw and end the script.
        out << d.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        // Flushed so that a program reading the output gets each line while the script is still
        // running.
        out.flush();
    }

    // Validates the step first, then dispatches it. An action accepted by ReadScriptStep but
    // without a branch here would pass without doing anything, so a new action needs both.
    void Step(const json& written) {
        const ScriptStep step = ReadScriptStep(written);
        const std::string& a = step.action;
        // Tested before the points, because touch steps carry points as well and Pointer has no
        // branch for them.
        if (a.rfind("touch", 0) == 0) return Touch(step);
        if (!step.points.empty()) return Pointer(step);
        using K = engine::ScriptedInput::Kind;
        if (a == "click") {
            engine::GameObject* obj = engine::Scene::Current().FindPath(step.text);
            if (!obj) throw ScriptError("no object at path \"" + step.text + "\"");
            auto* button = obj->GetComponent<engine::Button>();
            if (!button) throw ScriptError("the object at \"" + step.text + "\" is not a button");
            if (!obj->activeInHierarchy()) throw ScriptError("the button at \"" + step.text + "\" is not shown");
            // Calls the button directly; unlike tapAt, no pointer position takes part.
            button->Click();
            Frames(1);
        } else if (a == "tapAt") {
            // Through the pointer, as a finger would: whatever covers the element takes the tap.
            engine::Rect r = ShownElement(step.text)->GetComponent<engine::RectTransform>()->ScreenRect();
            Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        } else if (a == "key") {
            engine::KeyCode key = engine::KeyFromName(step.text);
            if (key == engine::KeyCode::None) throw ScriptError("unknown key \"" + step.text + "\"");
            // Press and release fall in separate frames, so a key step takes two frames. keyDown
            // and keyUp each take one, which lets a script hold a key across other steps.
            Queue(K::KeyPress, {}, key);
            Frames(1);
            Queue(K::KeyRelease, {}, key);
            Frames(1);
        } else if (a == "keyDown" || a == "keyUp") {
            engine::KeyCode key = engine::KeyFromName(step.text);
            if (key == engine::KeyCode::None) throw ScriptError("unknown key \"" + step.text + "\"");
            Queue(a == "keyDown" ? K::KeyPress : K::KeyRelease, {}, key);
            Frames(1);
        } else if (a == "text") {
            Queue(K::Text, {}, engine::KeyCode::None, step.text);
            Frames(1);
        } else if (a == "background") {
            Queue(step.flag ? K::Background : K::Foreground);
            Frames(1);
        } else if (a == "quit") {
            Queue(K::Quit);
            Frames(1);
            // Set whatever RunFrame returned, so the script ends here even if the engine has not
            // reported its end.
            quit = true;
        } else if (a == "screenshot") {
            // Relative to where the script runs, not to the data folder.
            std::string path = std::filesystem::absolute(step.text).string();
            // No frame is run for the capture; a script that needs newer state on the screen has
            // to ask for frames first.
            std::string error;
            if (!engine::Engine::Get().backend().CapturePng(WholeScreen(), path, &error))
                throw ScriptError("cannot write the screenshot " + path + ": " + error);
        } else if (a == "dump") {
            Dump(step.text);
        } else if (a == "frames") {
            Frames(step.frames);
        }
    }
};

}  // namespace

// Returns 0 only if the script, the picture and the saving of the records all succeed. The script
// is read and parsed before the data folder is touched, so a file that cannot be parsed leaves the
// folder alone.
int ScriptCommand(const ScriptOptions& options, std::ostream& out, std::ostream& err) {
    // Without a script file this stays an empty array: the game still starts, runs framesAfter and
    // may take the picture.
    json steps = json::array();
    if (!options.scriptFile.empty()) {
        std::ifstream in(options.scriptFile);
        if (!in) {
            err << "frontline script: cannot open " << options.scriptFile << "\n";
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        try {
            steps = JsonDocument(options.scriptFile, text.str()).root();
        } catch (const ContentError& e) {
            err << "frontline script: " << e.what() << "\n";
            return 1;
        }
        if (!steps.is_array()) {
            err << "frontline script: " << options.scriptFile << " must hold a JSON array of steps\n";
            return 1;
        }
    }

    const char* const who = options.screenshotOut.empty() ? "frontline script" : "frontline screenshot";
    // The game writes the player's records: one game per data folder, and this is one.
    engine::DataFolderLock lock;
    // Declared after the lock, so it is destroyed first and the folder stays locked until the
    // store is gone.
    engine::KvStore store;
    try {
        // The lock comes before Open, so the store is not opened in a folder that another game
        // holds.
        lock = engine::DataFolderLock(engine::Application::persistentDataPath());
        store.Open(engine::Application::persistentDataPath());
    } catch (const std::exception& e) {
        err << who << ": " << e.what() << "\n";
        return 1;
    }
    // From here on each return has to clear the current store, because the pointer refers to a
    // local variable.
    engine::KvStore::SetCurrent(&store);
    engine::Log::OpenFile(engine::Application::persistentDataPath() + "/frontline.log");

    std::unique_ptr<engine::Backend> backendOwned;
    try {
        if (options.window) backendOwned = engine::Video().makeScriptedWindowBackend();
        else backendOwned = std::make_unique<engine::HeadlessBackend>();
    } catch (const std::exception& e) {
        err << "frontline script: " << e.what() << "\n";
        engine::KvStore::SetCurrent(nullptr);
        return 1;
    }
    Runner runner(out);
    // Taken before the backend is moved into the engine. Moving the unique_ptr does not move the
    // backend itself, so the pointer stays valid afterwards.
    runner.input = backendOwned->scriptedInput();
    engine::Engine& eng = engine::Engine::Get();
    eng.Init(std::move(backendOwned));
    int code = 0;
    // Declared outside the try block so that the handler can name the step. It counts from 0; a
    // failure while the scene loads also reports step 0, and one in the closing frames reports the
    // number of steps.
    size_t index = 0;
    try {
        RegisterMainScene();
        eng.LoadSceneNow("Main");
        runner.Frames(2);  // start-up opens the battle view in its second frame
        RootSystem* root = RootSystem::Inst();
        // A missing RootSystem does not count as a stop; only an error text does.
        const bool stopped = root && !root->startUpError().empty();
        if (stopped) {
            // The error screen is all there is: no step can mean anything, and the picture shows it.
            err << who << ": start-up stopped: " << root->startUpError() << "\n";
            code = 1;
        } else {
            for (; index < steps.size() && !runner.quit; ++index) runner.Step(steps[index]);
            runner.Frames(options.framesAfter);
            // Closes through the same quit step a script would use, and is skipped when the script
            // has already quit.
            if (options.closeAtEnd && !runner.quit) runner.Step(json{{"quit", true}});
        }
        // The quit step above sets runner.quit, so with closeAtEnd a normal run takes no picture;
        // a caller that wants one sets closeAtEnd to false.
        if (!options.screenshotOut.empty() && !runner.quit) {
            std::string error;
            if (!eng.backend().CapturePng(WholeScreen(), options.screenshotOut, &error)) {
                err << "frontline screenshot: cannot write " << options.screenshotOut << ": " << error << "\n";
                code = 1;
            }
        }
    } catch (const std::exception& e) {
        err << "frontline script: step " << index << ": " << e.what() << "\n";
        code = 1;
    }
    eng.Shutdown();
    // Runs after the engine has shut down but while the store is still current. A failed save
    // makes the exit code 1 even if each step succeeded.
    if (!DataBaseRoot::RetrySaveBeforeQuit(err)) code = 1;
    // Cleared only after the last save, and before the local store goes out of scope.
    engine::KvStore::SetCurrent(nullptr);
    DataBaseRoot::ForgetLoadedRecords();
    return code;
}
