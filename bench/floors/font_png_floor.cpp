// The floor for launch to first frame: the least a program must do to show the game's first
// screen, here as a PNG: find the game's font through fontconfig, open it, draw one line of text
// into a 1280x720 image and write that as PNG. BM_LaunchToFirstFrame compares the game with it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    if (!FcInit()) return 1;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans CJK KR"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcChar8* file = nullptr;
    int index = 0;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return 1;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    if (TTF_Init() != 0) return 1;
    TTF_Font* font = TTF_OpenFontIndex(reinterpret_cast<const char*>(file), 28, index);
    if (!font) return 1;
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 40, 60, 90));
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, "식량 : 0 / 10", SDL_Color{255, 255, 255, 255});
    SDL_Rect at{40, 40, 0, 0};
    if (line) SDL_BlitSurface(line, nullptr, screen, &at);
    int rc = IMG_SavePNG(screen, argv[1]) == 0 ? 0 : 1;
    SDL_FreeSurface(line);
    SDL_FreeSurface(screen);
    TTF_CloseFont(font);
    TTF_Quit();
    FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return rc;
}
