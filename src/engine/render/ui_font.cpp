#include "engine/render/ui_font.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define FL_MAP_FONT 1
#endif

#include <map>

namespace engine {

namespace {
// One glyph each of Hangul, Hiragana, Katakana, Han and Latin: the scripts the game shows.
const std::u32string kGameScripts = U"\uD55C\u3042\u30A2\u65E5A";
const std::vector<std::string> kGameFamilies = {"Noto Sans CJK KR", "Noto Sans CJK JP", "Noto Sans CJK SC",
                                                "Noto Sans CJK"};

// The font file mapped into memory for the rest of the run, so that the glyphs the text asks
// for are read from memory instead of by a seek and a read each; null where it cannot be.
SDL_RWops* MappedFile(const std::string& path) {
#ifdef FL_MAP_FONT
    static std::map<std::string, std::pair<const void*, size_t>> mapped;
    auto it = mapped.find(path);
    if (it == mapped.end()) {
        std::pair<const void*, size_t> m{nullptr, 0};
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) m = {p, static_cast<size_t>(st.st_size)};
        }
        if (fd >= 0) ::close(fd);
        it = mapped.emplace(path, m).first;
    }
    if (!it->second.first) return nullptr;
    return SDL_RWFromConstMem(it->second.first, static_cast<int>(it->second.second));
#else
    (void)path;
    return nullptr;
#endif
}

TTF_Font* OpenFace(const FontFace& face, int pixels) {
    if (face.file.empty()) return nullptr;
    if (SDL_RWops* rw = MappedFile(face.file)) return TTF_OpenFontIndexRW(rw, 1, pixels, face.index);
    return TTF_OpenFontIndex(face.file.c_str(), pixels, face.index);
}
}  // namespace

UiFont::~UiFont() {
    for (auto& [px, f] : sizes_)
        if (f) TTF_CloseFont(f);
    if (face_font_) TTF_CloseFont(face_font_);
    if (ttfInit_) TTF_Quit();
}

bool UiFont::Open(std::string* error) {
    // The lookup is slow; the answer does not change while the game runs.
    static FontFace found;
    static std::string findError;
    static bool searched = false;
    if (!searched) {
        searched = true;
        if (!FindFontCovering(kGameFamilies, kGameScripts, &found, &findError)) found = {};
    }
    if (found.file.empty()) {
        if (error) *error = findError;
        return false;
    }
    face_ = found;
    if (!ttfInit_) {
        if (TTF_Init() != 0) {
            if (error) *error = std::string("SDL_ttf could not be initialised: ") + TTF_GetError();
            return false;
        }
        ttfInit_ = true;
    }
    if (!AtSize(16)) {
        if (error) *error = "cannot open font " + face_.file + " (face " + std::to_string(face_.index) + "): " + TTF_GetError();
        return false;
    }
    return true;
}

TTF_Font* UiFont::AtSize(int pixels) {
    if (pixels < 1) pixels = 1;
#if SDL_TTF_VERSION_ATLEAST(2, 0, 18)
    // One open face, set to each size as it is asked for: every opening of the CJK collection
    // parses its tables again and keeps megabytes of its own.
    if (face_font_) {
        if (pixels != face_size_ && TTF_SetFontSize(face_font_, pixels) != 0) return nullptr;
        face_size_ = pixels;
        return face_font_;
    }
    face_font_ = OpenFace(face_, pixels);
    if (!face_font_) return nullptr;
    TTF_SetFontHinting(face_font_, TTF_HINTING_LIGHT);
    face_size_ = pixels;
    return face_font_;
#else
    auto it = sizes_.find(pixels);
    if (it != sizes_.end()) return it->second;
    TTF_Font* f = OpenFace(face_, pixels);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    sizes_[pixels] = f;
    return f;
#endif
}

std::u32string UiFont::MissingGlyphs(const std::string& utf8) {
    std::u32string missing;
    TTF_Font* f = AtSize(16);
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c <= U' ' || c == 0x7F || c == 0x3000) continue;
        if (!f || !TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) missing.push_back(c);
    }
    return missing;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cb >> 6) != 0x2) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace engine
