// Drawing a frame with the painter offscreen (SDL's software renderer over a 1280x720 surface, as
// captures draw), on the real main scene:
//
//   BM_PaintPlacement: the placement screen as a player sees it after the first-run choice: the
//   stage's enemies, 21 placed units, the roster and every control.
//   BM_PaintBattle/N: a battle of N units a side (the field of BM_StepAndFrame), 50 frames in.
//
// bench/instructions.sh counts the user interface's share with --function
// 'engine::ScenePainter::PaintUi()'.
#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "battle/base_unit.h"
#include "bench_support.h"
#include "engine/game_object.h"
#include "engine/render/scene_painter.h"
#include "engine/scene.h"
#include "engine/ui/button.h"

namespace {

using fl_bench::MainSceneFixture;
using fl_bench::Measured;

class OffscreenPainter {
public:
    OffscreenPainter() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) throw std::runtime_error(SDL_GetError());
        painter_ = std::make_unique<engine::ScenePainter>(renderer_);
        std::string error;
        if (!painter_->Init(&error)) throw std::runtime_error(error);
    }
    ~OffscreenPainter() {
        painter_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    OffscreenPainter(const OffscreenPainter&) = delete;
    OffscreenPainter& operator=(const OffscreenPainter&) = delete;
    void Paint() { painter_->Paint(); }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::ScenePainter> painter_;
};

void BM_PaintPlacement(benchmark::State& state) {
    MainSceneFixture fixture(60, false, std::make_unique<engine::HeadlessBackend>(), true);
    PlacePannel* panel = fixture.battle().placePannel;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 7; ++row)
            panel->CreateUnit(1 + (col + row) % 3, {15.25f + 0.5f * static_cast<float>(col), 18.75f + 0.5f * static_cast<float>(row)},
                              true);
    engine::Engine::Get().RunFrames(2);
    OffscreenPainter painter;
    painter.Paint();  // text and sprite textures made once, as the window makes them on its first frame
    for (auto _ : state) Measured([&] { painter.Paint(); });
}
BENCHMARK(BM_PaintPlacement)->Unit(benchmark::kMicrosecond)->Apply(fl_bench::FixedIterations);

void BM_PaintBattle(benchmark::State& state) {
    MainSceneFixture fixture(50);
    fixture.PlaceStacked(static_cast<int>(state.range(0)));
    BattleView& battle = fixture.battle();
    battle.ButtonPlayBattle();
    for (BaseUnit* u : battle.allyList) u->maxHp = u->hp = 1000000000;
    for (BaseUnit* u : battle.enemyList) u->maxHp = u->hp = 1000000000;
    engine::Engine::Get().RunFrames(50);
    OffscreenPainter painter;
    painter.Paint();
    for (auto _ : state) Measured([&] { painter.Paint(); });
}
BENCHMARK(BM_PaintBattle)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->Apply(fl_bench::FixedIterations);

}  // namespace
