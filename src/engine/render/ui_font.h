#pragma once
#include <map>
#include <string>
#include <vector>

#include <SDL_ttf.h>

namespace engine {

// A font file and the face inside it (.ttc collections hold several).
struct FontFace {
    std::string file;
    int index = 0;
};

// Finds a font among `families` (in order, then any other font) that has a glyph for every
// codepoint of `required`: through fontconfig on a desktop, among the packaged assets in the
// browser. False with a reason when none has.
bool FindFontCovering(const std::vector<std::string>& families, const std::u32string& required, FontFace* out,
                      std::string* error);

// The game's font: Noto Sans CJK (Hangul, Kana, Han and Latin in one face), opened per pixel size.
class UiFont {
public:
    UiFont() = default;
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    // Finds the face (once per process) and opens it. False with a reason.
    bool Open(std::string* error);
    const FontFace& face() const { return face_; }
    // The face at a pixel size (1 or more), opened on first use; null if the file cannot be read.
    // The font returned may be the one every size shares: use it before asking for another size.
    TTF_Font* AtSize(int pixels);
    // The codepoints of a UTF-8 string this font has no glyph for (controls and spaces excluded).
    std::u32string MissingGlyphs(const std::string& utf8);

private:
    FontFace face_;
    bool ttfInit_ = false;
    std::map<int, TTF_Font*> sizes_;  // one font per size, where a font cannot change its size
    TTF_Font* face_font_ = nullptr;    // the one font of every size, where it can
    int face_size_ = 0;
};

// UTF-8 to codepoints; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& s);

}  // namespace engine
