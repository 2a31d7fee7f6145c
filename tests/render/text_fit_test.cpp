// Best fit: lines break between words (and between Japanese characters), never inside a word,
// and texts shrink to the size at which they fit their box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text_fit.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "render_fixture.h"

namespace {

// Ten pixels a character, whatever the script.
int TenEach(const std::string& s) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a character counts once
    // however many bytes it takes: "次" is three bytes but measures 10.
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return 10 * n;
}

// One row of the table: the text and pixel width that go in, the lines expected in order, and
// whether some line should still be wider than the width.
struct BreakCase {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
    bool tooWide;
};

// GoogleTest finds this overload through the type's namespace, so a failing case is reported by
// its name and not as raw bytes.
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class BreakLinesTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakLinesTest, BreaksOnlyWhereALineMayBreak) {
    const BreakCase& c = GetParam();
    // Starts false, so a case expecting true passes only if BreakLines sets the flag itself.
    bool tooWide = false;
    EXPECT_EQ(engine::BreakLines(c.text, c.width, TenEach, &tooWide), c.lines);
    EXPECT_EQ(tooWide, c.tooWide);
}

// Widths are chosen against ten pixels a character. "Next formation" has 14 characters, so 140
// does not fit in 100 and the space becomes a break; "Go to the" takes 90 of 110, and " next"
// would bring it to 140. With "次の編成。" four characters would fill the 40 exactly, but the stop may
// not open a line, so "成" moves down with it.
const BreakCase kBreakCases[] = {
    {"OneWordFits", "Remove", 60, {"Remove"}, false},
    {"AWordTooWideStaysWhole", "Remove", 50, {"Remove"}, true},
    {"WordsWrapAtSpaces", "Next formation", 100, {"Next", "formation"}, false},
    {"SpacesJoinWhatFits", "Go to the next stage", 110, {"Go to the", "next stage"}, false},
    {"KoreanWrapsAtSpacesToo", "다음 스테이지", 40, {"다음", "스테이지"}, false},
    {"JapaneseBreaksBetweenCharacters", "次の編成です", 30, {"次の編", "成です"}, false},
    {"AStopStaysWithWhatItEnds", "次の編成。", 40, {"次の編", "成。"}, false},  // not "次の編成" then "。"
    {"ABracketStaysWithWhatItOpens", "ab「次」", 30, {"ab", "「次」"}, false},
    {"LatinAfterKanaIsAWordOfItsOwn", "ステージ5", 40, {"ステージ", "5"}, false},
    {"TheTextsOwnLineBreaksStay", "a b\nc", 100, {"a b", "c"}, false},
    {"AnEmptyLineStays", "a\n\nb", 100, {"a", "", "b"}, false},
};

// The case name becomes part of the test name, so each must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Texts, BreakLinesTest, ::testing::ValuesIn(kBreakCases),
                         [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// A text of the real font in a box, as the painter lays it out.
class FitTest : public RenderTest {
protected:
    engine::Text* Label(const std::string& text, int fontSize, engine::Vector2 size) {
        auto& scene = engine::Scene::Current();
        scene.BeginBuild();
        // The camera and canvas are made by the first label of a test and shared by later ones, so
        // a test may call Label more than once.
        if (!canvas_) {
            MakeCamera();
            canvas_ = engine::GameObject::Create("Canvas");
            canvas_->AddComponent<engine::Canvas>();
        }
        engine::GameObject* obj = engine::GameObject::Create("Label", canvas_);
        obj->AddComponent<engine::RectTransform>()->Anchor({0, 0}, {100, 100}, size);
        auto* t = obj->AddComponent<engine::Text>();
        t->text = text;
        t->fontSize = fontSize;
        scene.EndBuild();
        return t;
    }
    engine::FittedText Layout(engine::Text* t) {
        engine::ScenePainter* painter = nullptr;
        // Paint hands back the painter it used, which has to come first because the text is then
        // laid out by that painter against its rectangle on screen.
        Paint(&painter);
        return painter->Layout(*t, t->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect());
    }
    engine::GameObject* canvas_ = nullptr;
};

TEST_F(FitTest, ALabelTooWideForItsButtonShrinksOnOneLineInsteadOfBreakingTheWord) {
    engine::Text* t = Label("Remove", 24, {88, 132});
    engine::FittedText f = Layout(t);
    EXPECT_TRUE(f.fits);
    EXPECT_LT(f.fontSize, 24);
    // The shrink has a floor: the size found lies from bestFitMinSize up to 23, and the whole word
    // stays on one line.
    EXPECT_GE(f.fontSize, t->bestFitMinSize);
    EXPECT_EQ(f.lines, "Remove");
}

TEST_F(FitTest, ATextThatFitsKeepsItsSizeAndALongOneBreaksBetweenWordsBeforeShrinking) {
    EXPECT_EQ(Layout(Label("Save", 24, {120, 60})).fontSize, 24);
    engine::FittedText two = Layout(Label("Next formation", 24, {120, 90}));
    EXPECT_TRUE(two.fits);
    // Breaking at the space is tried before shrinking, so the size is still the full 24 although
    // the text needs two lines.
    EXPECT_EQ(two.fontSize, 24);
    EXPECT_EQ(two.lines, "Next\nformation");
}

TEST_F(FitTest, AJapaneseWordShrinksALittleRatherThanBreakButASentenceBreaksBetweenCharacters) {
    engine::FittedText word = Layout(Label("プライバシーポリシー", 30, {300, 86}));
    EXPECT_TRUE(word.fits);
    EXPECT_EQ(word.lines, "プライバシーポリシー");
    // The word may lose at most 7 of its 30 points; more would mean the search settled for a
    // smaller size than it had to.
    EXPECT_GE(word.fontSize, 23);
    engine::FittedText sentence =
        Layout(Label("一定の確率で近接攻撃のダメージを受けない。威力を下げる。", 30, {300, 200}));
    EXPECT_TRUE(sentence.fits);
    EXPECT_NE(sentence.lines.find('\n'), std::string::npos);
    EXPECT_GE(sentence.fontSize, 24);
}

TEST_F(FitTest, WithoutBestFitTheTextKeepsItsSizeAndSaysWhetherItFits) {
    engine::Text* t = Label("Remove", 24, {60, 40});
    // Switched off after the label is built but before Layout, which is where the setting takes
    // effect.
    t->bestFit = false;
    engine::FittedText f = Layout(t);
    EXPECT_EQ(f.fontSize, 24);
    EXPECT_FALSE(f.fits);
}

TEST_F(FitTest, NothingFitsAtTheSmallestSizeAndTheWordIsCutOnlyThen) {
    engine::Text* t = Label("Supercalifragilistic", 24, {40, 40});
    engine::FittedText f = Layout(t);
    EXPECT_FALSE(f.fits);
    EXPECT_EQ(f.fontSize, t->bestFitMinSize);
    // The text has no space, so a line break in it can only come from cutting the word, which is
    // accepted here because the smallest size still does not fit.
    EXPECT_NE(f.lines.find('\n'), std::string::npos);
}

}  // namespace
