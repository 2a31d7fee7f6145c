#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../engine/engine_fixture.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/render/scene_painter.h"

// A game-screen image read back from a surface, addressed like the screen (origin lower left).
class ScreenImage {
public:
    explicit ScreenImage(SDL_Surface* s) : s_(s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr) {}
    ~ScreenImage() {
        if (s_) SDL_FreeSurface(s_);
    }
    ScreenImage(const ScreenImage&) = delete;
    ScreenImage& operator=(const ScreenImage&) = delete;
    static std::unique_ptr<ScreenImage> Load(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        auto img = std::make_unique<ScreenImage>(raw);
        if (raw) SDL_FreeSurface(raw);
        return img;
    }

    bool ok() const { return s_ != nullptr; }
    int width() const { return s_->w; }
    int height() const { return s_->h; }
    // Pixel at (x, y) counted from the lower left.
    SDL_Color At(int x, int y) const {
        Uint32 v = static_cast<const Uint32*>(s_->pixels)[(s_->h - 1 - y) * (s_->pitch / 4) + x];
        return {static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), static_cast<Uint8>(v >> 24)};
    }
    // Pixels inside r (screen coordinates) for which pred holds.
    int Count(const engine::Rect& r, const std::function<bool(SDL_Color)>& pred) const {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(s_->h, static_cast<int>(r.y + r.height)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(s_->w, static_cast<int>(r.x + r.width)); ++x)
                if (pred(At(x, y))) n++;
        return n;
    }

private:
    SDL_Surface* s_;
};

inline bool Near(SDL_Color c, int r, int g, int b, int tol = 6) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

// A headless engine, a scratch folder, and the scene painted by a software renderer.
class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedContent_ = engine::Application::contentPath();
        dir_ = std::filesystem::temp_directory_path() /
               ("frontline_render_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        engine::Application::SetContentPath(savedContent_);
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // A camera showing 10 world units top to bottom on a plain background.
    engine::Camera* MakeCamera(engine::Color bg = {0, 0, 0, 1}) {
        auto* cam = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        cam->orthographicSize = 5;
        cam->backgroundColor = bg;
        return cam;
    }

    // Paints the current scene as the offscreen capture would.
    std::unique_ptr<ScreenImage> Paint(engine::ScenePainter** keep = nullptr) {
        if (!surface_) {
            surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888));
            renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
            painter_ = std::make_unique<engine::ScenePainter>(renderer_.get());
            std::string error;
            EXPECT_TRUE(painter_->Init(&error)) << error;
        }
        if (keep) *keep = painter_.get();
        painter_->Paint();
        SDL_RenderPresent(renderer_.get());
        return std::make_unique<ScreenImage>(surface_.get());
    }

    std::filesystem::path dir_;
    std::string savedContent_;
    struct FreeSurface {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    struct FreeRenderer {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    // Declared so the painter goes before its renderer, and the renderer before its surface.
    std::unique_ptr<SDL_Surface, FreeSurface> surface_;
    std::unique_ptr<SDL_Renderer, FreeRenderer> renderer_;
    std::unique_ptr<engine::ScenePainter> painter_;
};
