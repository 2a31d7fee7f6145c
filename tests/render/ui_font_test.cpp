#include <gtest/gtest.h>

#include <string>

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

TEST(UiFontTest, NoFontWithTheGlyphsIsOneClearError) {
    engine::FontFace face;
    std::string error;
    EXPECT_FALSE(engine::FindFontCovering({"Noto Sans CJK KR"}, U"A\U0010FFFD", &face, &error));
    EXPECT_EQ(error,
              "no installed font has Korean, Japanese and Latin glyphs (looked for \"Noto Sans CJK KR\" through "
              "fontconfig; install the Debian package fonts-noto-cjk)");
}

TEST(UiFontTest, Utf8DecodesToCodepointsAndMarksMalformedBytes) {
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
