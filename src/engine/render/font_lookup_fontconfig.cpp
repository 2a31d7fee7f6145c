#include "engine/render/ui_font.h"

#include <fontconfig/fontconfig.h>

namespace engine {

namespace {
bool Covers(FcPattern* font, const std::u32string& required) {
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
    for (char32_t c : required)
        if (!FcCharSetHasChar(cs, static_cast<FcChar32>(c))) return false;
    return true;
}

bool FaceOf(FcPattern* font, FontFace* out) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    out->file = reinterpret_cast<const char*>(file);
    out->index = index;
    return true;
}

FcPattern* PatternFor(const std::string* family, const std::u32string& required) {
    FcPattern* pat = FcPatternCreate();
    if (family) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str()));
    FcCharSet* cs = FcCharSetCreate();
    for (char32_t c : required) FcCharSetAddChar(cs, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    FcCharSetDestroy(cs);
    FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    return pat;
}
}  // namespace

bool FindFontCovering(const std::vector<std::string>& families, const std::u32string& required, FontFace* out,
                      std::string* error) {
    if (!FcInit()) {
        if (error) *error = "fontconfig could not be initialised";
        return false;
    }
    // A family match first: fontconfig always answers, so the answer is checked for the glyphs.
    for (const std::string& family : families) {
        FcPattern* pat = PatternFor(&family, required);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pat, &result);
        FcPatternDestroy(pat);
        bool ok = match && Covers(match, required) && FaceOf(match, out);
        if (match) FcPatternDestroy(match);
        if (ok) return true;
    }
    // Then any installed font with every glyph.
    FcPattern* pat = PatternFor(nullptr, required);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
    FcPatternDestroy(pat);
    bool ok = false;
    if (set) {
        for (int i = 0; i < set->nfont && !ok; ++i) ok = Covers(set->fonts[i], required) && FaceOf(set->fonts[i], out);
        FcFontSetDestroy(set);
    }
    if (!ok && error)
        *error = "no installed font has Korean, Japanese and Latin glyphs (looked for \"" + families.front() +
                 "\" through fontconfig; install the Debian package fonts-noto-cjk)";
    return ok;
}

}  // namespace engine
