/*
 * Checks the search for one font that covers several scripts, the file that remembers its answer
 * between launches, and the UTF-8 decoder. The lookups go through the real fontconfig, so they
 * depend on the fonts installed on the machine. The cache test first points XDG_CACHE_HOME at a
 * folder of its own, then edits the remembered answer between lookups to see when it is used and
 * when fontconfig is asked again. That part is left out of Emscripten builds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/ui_font.h"

TEST(UiFontTest, FontconfigFindsOneFaceForHangulKanaHanAndLatin) {
    engine::FontFace face;
    std::string error;
    ASSERT_TRUE(engine::FindFontCovering({"Noto Sans CJK KR"}, U"\uD55C\u3042\u30A2\u65E5A", &face, &error)) << error;
    EXPECT_FALSE(face.file.empty());
    EXPECT_GE(face.index, 0);
    engine::UiFont font;
    ASSERT_TRUE(font.Open(&error)) << error;
    EXPECT_TRUE(font.MissingGlyphs("한국어 텍스트 English text 日本語のテキスト 0123456789").empty());
}

// U+10FFFD is a private-use code point, so the search fails on it even though the A beside it is
// easily covered.
TEST(UiFontTest, NoFontWithTheGlyphsIsOneClearError) {
    engine::FontFace face;
    std::string error;
    EXPECT_FALSE(engine::FindFontCovering({"Noto Sans CJK KR"}, U"A\U0010FFFD", &face, &error));
    EXPECT_EQ(error,
              "no installed font has Korean, Japanese and Latin glyphs (looked for \"Noto Sans CJK KR\" through "
              "fontconfig; install the Debian package fonts-noto-cjk)");
}

#ifndef __EMSCRIPTEN__
namespace {
// The user's cache folder pointed at a fresh folder for one test.
class CacheHome {
public:
    // The process id keeps test processes running side by side out of each other's folder, and
    // anything left by an earlier process with the same id is removed first.
    CacheHome() : dir_(std::filesystem::temp_directory_path() / ("frontline-font-cache-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        const char* old = std::getenv("XDG_CACHE_HOME");
        // The value is copied because the pointer from getenv may no longer hold once setenv
        // changes the variable.
        if (old) old_ = old;
        // Kept apart from old_ so that a variable that was unset is unset again, not restored as
        // an empty string.
        had_ = old != nullptr;
        ::setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
    }
    ~CacheHome() {
        if (had_) ::setenv("XDG_CACHE_HOME", old_.c_str(), 1);
        else ::unsetenv("XDG_CACHE_HOME");
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path file() const { return dir_ / "frontline" / "font-lookup"; }
    std::vector<std::string> Lines() const {
        std::ifstream in(file());
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Replaces the whole file but does not create its folder, so a lookup must have stored an
    // answer before this is called.
    void Write(const std::vector<std::string>& lines) const {
        std::ofstream out(file(), std::ios::trunc);
        for (const std::string& l : lines) out << l << "\n";
    }

private:
    std::filesystem::path dir_;
    std::string old_;
    bool had_ = false;
};

const std::u32string kScripts = U"\uD55C\u3042\u30A2\u65E5A";
}  // namespace

// The answer is kept for the next launch, and only an answer whose font file is as fontconfig
// named it is taken back.
TEST(UiFontTest, TheLookupIsKeptAndOnlyAFontFileAsItWasIsTakenBack) {
    CacheHome home;
    engine::FontFace first, again;
    std::string error;
    ASSERT_TRUE(engine::FindFontCovering({"Noto Sans CJK KR"}, kScripts, &first, &error)) << error;
    std::vector<std::string> kept = home.Lines();
    // The steps below rely on this layout: the font file is the second line and its stamp the
    // third.
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[1], first.file);
    ASSERT_TRUE(engine::FindFontCovering({"Noto Sans CJK KR"}, kScripts, &again, &error));
    EXPECT_EQ(again.file, first.file);
    EXPECT_EQ(again.index, first.index);

    // Another file under the old file's stamp is not taken: fontconfig answers again.
    const std::filesystem::path other = home.file().parent_path() / "other.ttf";
    // The temporary stream closes at the end of the statement, so the file's size and time are
    // settled before stat reads them below.
    std::ofstream(other) << "not a font";
    // The stamp in kept[2] belongs to the real font, so it does not match the file now named
    // beside it.
    home.Write({kept[0], other.string(), kept[2], kept[3]});
    ASSERT_TRUE(engine::FindFontCovering({"Noto Sans CJK KR"}, kScripts, &again, &error));
    EXPECT_EQ(again.file, first.file);
    // The rejected answer has also been overwritten with the right one, line for line.
    EXPECT_EQ(home.Lines(), kept);

    // The kept answer is what a launch takes: here one naming the other file as it now stands.
    struct stat st {};
    ASSERT_EQ(::stat(other.c_str(), &st), 0);
    // Built in the form the cache uses: size, seconds and nanoseconds of the last change, joined
    // by dots.
    const std::string stamp = std::to_string(st.st_size) + "." + std::to_string(st.st_mtim.tv_sec) + "." +
                              std::to_string(st.st_mtim.tv_nsec);
    home.Write({kept[0], other.string(), stamp, "0"});
    ASSERT_TRUE(engine::FindFontCovering({"Noto Sans CJK KR"}, kScripts, &again, &error));
    // Fontconfig would not offer a file that holds no font, so this result can only come from the
    // kept answer. It also shows that a matching stamp is enough, without the file being opened as
    // a font.
    EXPECT_EQ(again.file, other.string());

    // A damaged answer is asked again too; another question is never answered from it.
    home.Write({"garbage"});
    ASSERT_TRUE(engine::FindFontCovering({"Noto Sans CJK KR"}, kScripts, &again, &error));
    EXPECT_EQ(again.file, first.file);
    // The lookup before this one has just stored a good answer for kScripts; a different set of
    // characters must not pick it up.
    EXPECT_FALSE(engine::FindFontCovering({"Noto Sans CJK KR"}, U"A\U0010FFFD", &again, &error));
}
#endif

TEST(UiFontTest, Utf8DecodesToCodepointsAndMarksMalformedBytes) {
    // Each byte that cannot be decoded gives its own U+FFFD, so the two bytes of a cut-off
    // character give two. A valid character after a bad byte is kept, as "(" is after 0xC3. The
    // literal "\xFF" "a" is split because a hex escape would otherwise take the a as another
    // digit.
    const std::pair<std::string, std::u32string> cases[] = {
        {"A", U"A"},
        {"한", U"\uD55C"},
        {"日本", U"\u65E5\u672C"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xFF" "a", U"\uFFFDa"},
        {"\xE3\x81", U"\uFFFD\uFFFD"},  // cut short
        {"\xC3(", U"\uFFFD("},          // bad continuation
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(engine::DecodeUtf8(in), want) << in;
}
