#include "engine/render/ui_font.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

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

bool LookUp(const std::vector<std::string>& families, const std::u32string& required, FontFace* out,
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

// The answer of the last lookup is kept in the user's cache folder: fontconfig reads its whole
// configuration and font caches before it answers, a good part of a launch. The answer stands
// while the question, fontconfig's folders and configuration, and the font file itself are as
// they were then; a developer who points fontconfig elsewhere asks it afresh.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string CacheFile() {
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH") || std::getenv("FONTCONFIG_SYSROOT")) return {};
    const std::string home = EnvOr("HOME", "");
    const std::string cache = EnvOr("XDG_CACHE_HOME", home.empty() ? "" : home + "/.cache");
    return cache.empty() ? std::string() : cache + "/frontline/font-lookup";
}

// Size and change time of a file or folder, "-" when it is not there.
std::string Stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "-";
    return std::to_string(st.st_size) + "." + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Everything the answer depends on, as one line.
std::string Question(const std::vector<std::string>& families, const std::u32string& required) {
    std::ostringstream q;
    for (const std::string& f : families) q << f << "|";
    for (char32_t c : required) q << static_cast<uint32_t>(c) << ",";
    const std::string home = EnvOr("HOME", "");
    const std::string data = EnvOr("XDG_DATA_HOME", home + "/.local/share");
    const std::string config = EnvOr("XDG_CONFIG_HOME", home + "/.config");
    const std::string cache = EnvOr("XDG_CACHE_HOME", home + "/.cache");
    for (const std::string& path :
         {std::string("/etc/fonts"), std::string("/etc/fonts/fonts.conf"), std::string("/etc/fonts/conf.d"),
          std::string("/var/cache/fontconfig"), std::string("/usr/share/fonts"), std::string("/usr/local/share/fonts"),
          home + "/.fonts", data + "/fonts", config + "/fontconfig", cache + "/fontconfig"})
        q << "|" << Stamp(path);
    return q.str();
}

bool ReadCached(const std::string& file, const std::string& question, FontFace* out) {
    std::ifstream in(file);
    std::string kept, path, stamp;
    int index = 0;
    if (!std::getline(in, kept) || kept != question || !std::getline(in, path) || !std::getline(in, stamp) ||
        !(in >> index))
        return false;
    // Only a font file still as it was when fontconfig named it.
    if (path.empty() || path[0] != '/' || index < 0 || Stamp(path) != stamp) return false;
    out->file = path;
    out->index = index;
    return true;
}

void WriteCached(const std::string& file, const std::string& question, const FontFace& face) {
    const std::string folder = file.substr(0, file.rfind('/'));
    ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    // Whole or not at all: written aside, then renamed over the old answer.
    const std::string part = file + "." + std::to_string(::getpid());
    {
        std::ofstream o(part, std::ios::trunc);
        o << question << "\n" << face.file << "\n" << Stamp(face.file) << "\n" << face.index << "\n";
        if (!o.flush()) {
            o.close();
            std::remove(part.c_str());
            return;
        }
    }
    if (std::rename(part.c_str(), file.c_str()) != 0) std::remove(part.c_str());
}

}  // namespace

bool FindFontCovering(const std::vector<std::string>& families, const std::u32string& required, FontFace* out,
                      std::string* error) {
    const std::string file = CacheFile();
    const std::string question = file.empty() ? std::string() : Question(families, required);
    if (!file.empty() && ReadCached(file, question, out)) return true;
    if (!LookUp(families, required, out, error)) return false;
    if (!file.empty()) WriteCached(file, question, *out);
    return true;
}

}  // namespace engine
