// The floor for an idle screen: the least a program can do to keep a screen up in a window at the
// game's frame rate. It opens a window as the game does (hardware renderer, 1280x720 logical
// size), loads one PNG of the screen, and presents it 60 times a second until it is closed or
// the given seconds have passed. bench/window.sh compares the idle game with it.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SCREEN.png SECONDS\n", argv[0]);
        return 2;
    }
    double seconds = std::atof(argv[2]);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!renderer) return 1;
    SDL_RenderSetLogicalSize(renderer, 1280, 720);
    SDL_Texture* screen = IMG_LoadTexture(renderer, argv[1]);
    if (!screen) return 1;
    const Uint64 hz = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 period = hz / 60;
    Uint64 next = start;
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, screen, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        next += period;
        Uint64 now = SDL_GetPerformanceCounter();
        if (static_cast<double>(now - start) / static_cast<double>(hz) >= seconds) break;
        if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / hz));
        else next = now;
    }
    SDL_DestroyTexture(screen);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
