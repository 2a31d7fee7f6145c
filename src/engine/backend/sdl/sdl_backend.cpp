#include "engine/backend/sdl/sdl_backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/camera.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/render/capture.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {
constexpr float kW = static_cast<float>(Screen::width());
constexpr float kH = static_cast<float>(Screen::height());

KeyCode KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back button
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_KP_0: return KeyCode::Alpha0;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_MINUS: case SDLK_KP_MINUS: return KeyCode::Minus;
        case SDLK_F11: return KeyCode::F11;
        case SDLK_LALT: case SDLK_RALT: return KeyCode::Alt;
        case SDLK_PERIOD: case SDLK_KP_PERIOD: return KeyCode::Period;
        default: return KeyCode::None;
    }
}

// Logical pixels (origin upper left) to the game screen (origin lower left).
Vector2 FromLogical(float x, float y) { return {x, kH - y}; }

constexpr int kMinWindowW = 320, kMinWindowH = 180;

// Whether a display can be reached: on Linux through X11 or Wayland, unless a driver is chosen.
bool DisplayNamed() {
#ifdef __linux__
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
#else
    return true;
#endif
}

const char* const kNoDisplay = "no display: set DISPLAY or use ./dev run";
}  // namespace

SdlBackend::SdlBackend() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Mouse and touch each arrive once: no touches made from the mouse, and the mouse copies SDL
    // makes of touches are ignored below.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!DisplayNamed()) throw std::runtime_error(kNoDisplay);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw std::runtime_error(std::string(kNoDisplay) + " (" + SDL_GetError() + ")");
    start_ = SDL_GetPerformanceCounter();
    window_ = SDL_CreateWindow("frontline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Screen::width(),
                               Screen::height(), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open the game window (" + why + ")");
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowW, kMinWindowH);
    windowedW_ = Screen::width();
    windowedH_ = Screen::height();
    // In step with the display where the driver can wait for it; the frame loop paces the rest.
    renderer_ = SDL_CreateRenderer(window_, -1,
                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        Log::Info("video: no hardware renderer ({}); drawing in software", SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        software_ = true;
    }
    if (!renderer_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw std::runtime_error("cannot draw into the game window (" + why + ")");
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        Log::Info("video: {} renderer{}", info.name, (info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : "");
    }
    // Letterboxed to 16:9; pointer events come in game-screen pixels.
    SDL_RenderSetLogicalSize(renderer_, Screen::width(), Screen::height());
    IMG_Init(IMG_INIT_PNG);
    painter_ = std::make_unique<ScenePainter>(renderer_);
    std::string error;
    if (!painter_->Init(&error)) {
        painter_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        IMG_Quit();
        SDL_Quit();
        throw std::runtime_error("cannot draw text: " + error);
    }
    frameSync_ = GlFrameSync::Open(renderer_);
    if (frameSync_) Log::Info("video: a frame is shown once the GL has drawn it; the game goes on meanwhile");
    audio_ = std::make_unique<SdlAudioDevice>();
    SDL_StopTextInput();  // until a field takes the focus
    RestoreWindowState();
}

SdlBackend::~SdlBackend() {
    audio_.reset();
    frameSync_.reset();
    painter_.reset();
    if (captureTarget_) SDL_DestroyTexture(captureTarget_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

double SdlBackend::RealTime() {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlBackend::SwitchPaused(bool paused) {
    if (paused == paused_) return false;
    paused_ = paused;
    return true;
}

void SdlBackend::SetPaused(bool paused, AppEvents& events) {
    if (!SwitchPaused(paused)) return;
    if (paused) events.paused = true;
    else events.resumed = true;
}

void SdlBackend::HandleEvent(const SDL_Event& e, InputState& input, AppEvents& events) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            events.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(true, events); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(false, events); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true, events); break;
                case SDL_WINDOWEVENT_RESTORED: SetPaused(false, events); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (focusPauses_) SetPaused(true, events);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (focusPauses_) SetPaused(false, events);
                    break;
                case SDL_WINDOWEVENT_CLOSE: events.quit = true; break;
                case SDL_WINDOWEVENT_ENTER: input.pointerHovering = true; break;
                case SDL_WINDOWEVENT_LEAVE: input.pointerHovering = false; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The size to keep is the window's own, not the screen's while fullscreen.
                    if (!fullscreen_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) &&
                        (e.window.data1 != windowedW_ || e.window.data2 != windowedH_)) {
                        windowedW_ = e.window.data1;
                        windowedH_ = e.window.data2;
                        StoreWindowState();
                    }
                    break;
                default: break;
            }
            // The window may have lost the picture it showed: the next frame draws again.
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: painter_->ForceRepaint(); break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.Press(FromLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.Release(FromLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                input.Move(FromLogical(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                input.pointerHovering = true;
            }
            break;
        // Finger positions come normalised to the letterboxed game screen.
        case SDL_FINGERDOWN:
            if (!fingerDown_) {
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                input.Press(FromLogical(e.tfinger.x * kW, e.tfinger.y * kH));
            }
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && e.tfinger.fingerId == finger_) input.Move(FromLogical(e.tfinger.x * kW, e.tfinger.y * kH));
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                input.Release(FromLogical(e.tfinger.x * kW, e.tfinger.y * kH));
                input.pointerHovering = false;  // a lifted finger points nowhere
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat)
                if (KeyCode k = KeyOf(e.key.keysym.sym); k != KeyCode::None) input.KeyPress(k);
            break;
        case SDL_KEYUP:
            if (KeyCode k = KeyOf(e.key.keysym.sym); k != KeyCode::None) input.KeyRelease(k);
            break;
        case SDL_TEXTINPUT: input.text += e.text.text; break;
        default: break;
    }
}

void SdlBackend::SyncTextInput() {
    // The on-screen keyboard (and the IME) only while a field holds the focus.
    bool want = EventSystem::FocusedInputField() != nullptr;
    if (want == textInput_) return;
    textInput_ = want;
    if (want) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void SdlBackend::SyncScreenSaver() {
    int want = Screen::sleepTimeout == Screen::kNeverSleep ? 0 : 1;
    if (want == screenSaver_) return;
    screenSaver_ = want;
    if (want) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

void SdlBackend::PollInput(InputState& input, AppEvents& events) {
    PollEvents(input, events);
    ApplyWindowKeys(input);
}

void SdlBackend::PollEvents(InputState& input, AppEvents& events) {
    SyncTextInput();
    SyncScreenSaver();
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, input, events);
}

void SdlBackend::ApplyWindowKeys(InputState& input) {
    bool altEnter = input.keysDown.count(KeyCode::Return) && input.keysHeld.count(KeyCode::Alt);
    if (!input.keysDown.count(KeyCode::F11) && !altEnter) return;
    // Alt+Enter belongs to the window: no field takes it as the end of an edit.
    if (altEnter) input.keysDown.erase(KeyCode::Return);
    SetFullscreen(!fullscreen_);
}

void SdlBackend::SetFullscreen(bool on) {
    fullscreen_ = on;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Info("video: cannot {} fullscreen ({})", on ? "go" : "leave", SDL_GetError());
    StoreWindowState();
}

std::optional<WindowState> SdlBackend::windowState() const { return WindowState{windowedW_, windowedH_, fullscreen_}; }

void SdlBackend::RestoreWindowState() {
    if (!KvStore::HasCurrent()) return;
    const std::string raw = KvStore::Current().GetString(kWindowStateKey);
    if (raw.empty()) return;
    // Stored data is read with care: anything but the expected object opens the default window.
    nlohmann::json j = nlohmann::json::parse(raw, nullptr, false);
    bool ok = j.is_object() && j.contains("width") && j["width"].is_number_integer() && j.contains("height") &&
              j["height"].is_number_integer() && j.contains("fullscreen") && j["fullscreen"].is_boolean();
    if (!ok) {
        // Stored bytes of any length: a short prefix says enough.
        Log::Info("video: the stored window state {} is not readable; the window opens at its default size",
                  nlohmann::json(raw.substr(0, 80)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return;
    }
    int64_t w = j["width"].get<int64_t>(), h = j["height"].get<int64_t>();
    SDL_Rect usable{0, 0, 16384, 16384};
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable);
    windowedW_ = static_cast<int>(std::clamp<int64_t>(w, kMinWindowW, std::max(kMinWindowW, usable.w)));
    windowedH_ = static_cast<int>(std::clamp<int64_t>(h, kMinWindowH, std::max(kMinWindowH, usable.h)));
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    if (j["fullscreen"].get<bool>()) SetFullscreen(true);
}

void SdlBackend::StoreWindowState() {
    if (!KvStore::HasCurrent()) return;
    nlohmann::json j{{"width", windowedW_}, {"height", windowedH_}, {"fullscreen", fullscreen_}};
    // Written with the records' next save; a key of its own, never one of the records'.
    KvStore::Current().SetString(kWindowStateKey, j.dump());
}

bool SdlBackend::InjectTouch(TouchPhase phase, int64_t finger, Vector2 screenPoint) {
    // As a touch screen reports it: normalised to the window, which the renderer then maps onto
    // the letterboxed game screen.
    int wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_RenderLogicalToWindow(renderer_, screenPoint.x, kH - screenPoint.y, &wx, &wy);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) return false;
    SDL_Event e{};
    e.type = phase == TouchPhase::Down ? SDL_FINGERDOWN : phase == TouchPhase::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = static_cast<SDL_FingerID>(finger);
    e.tfinger.x = static_cast<float>(wx) / static_cast<float>(ww);
    e.tfinger.y = static_cast<float>(wy) / static_cast<float>(wh);
    e.tfinger.pressure = phase == TouchPhase::Up ? 0.0f : 1.0f;
    e.tfinger.windowID = SDL_GetWindowID(window_);
    return SDL_PushEvent(&e) == 1;
}

bool SdlBackend::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Info("OpenURL: the browser could not be asked to open {} ({})", url, SDL_GetError());
    return false;
}

void SdlBackend::Present() {
    // The last frame is shown before this one is drawn, if it was not yet.
    if (frameSync_) frameSync_->Show(renderer_);
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) == 0 && ow > 0 && oh > 0) {
        float density = std::min(static_cast<float>(ow) / kW, static_cast<float>(oh) / kH);
        if (density != painter_->pixelDensity()) painter_->ForceRepaint();
        painter_->SetPixelDensity(density);
    }
    // A frame that would draw what the window already shows is neither drawn nor presented: an
    // unchanging screen costs the game's logic alone.
    if (!painter_->PaintIfChanged()) return;
    if (frameSync_)
        frameSync_->Submit(renderer_);
    else
        SDL_RenderPresent(renderer_);
}

void SdlBackend::WaitUntil(double seconds) {
    double wait = seconds - RealTime();
    // A frame still being drawn is shown when it is done, if that is before the next is due;
    // otherwise the next frame's logic runs meanwhile and it is shown before that one is drawn.
    if (frameSync_ && frameSync_->pending() && frameSync_->DoneWithin(wait)) {
        frameSync_->Show(renderer_);
        wait = seconds - RealTime();
    }
    if (wait <= 0) return;  // late: no sleep
    // Rounded up to whole milliseconds: waking a little late costs nothing (the ticks are due at
    // fixed times), waking early would only wait again.
    SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000.0)));
}

bool SdlBackend::CapturePng(const Rect& screenRect, const std::string& path, std::string* error) {
    SDL_Rect px;
    if (!CapturePixels(screenRect, &px, error)) return false;
    if (frameSync_) frameSync_->Show(renderer_);
    // The window's back buffer is gone after presenting: the scene as just drawn is drawn again,
    // at the game screen's own size, into a target the pixels can be read from.
    if (!captureTarget_) {
        captureTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, Screen::width(),
                                           Screen::height());
        if (!captureTarget_) {
            if (error) *error = std::string("cannot capture the screen: ") + SDL_GetError();
            return false;
        }
    }
    float density = painter_->pixelDensity();
    SDL_SetRenderTarget(renderer_, captureTarget_);
    painter_->SetPixelDensity(1);
    painter_->Paint();
    painter_->ForceRepaint();  // that picture went to the capture, not to the window
    bool ok = SaveRenderedPng(renderer_, px, path, error);
    SDL_SetRenderTarget(renderer_, nullptr);
    painter_->SetPixelDensity(density);
    return ok;
}

}  // namespace engine
