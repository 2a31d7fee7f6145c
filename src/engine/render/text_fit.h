#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class TextCache;

// Breaks `text` into lines no wider than `width` as measured by `measure` (the pixel width of a
// one-line string): lines break at spaces and at the texts' own line breaks, and between two
// characters of Japanese or Chinese (kana, kanji), keeping closing punctuation on the line of
// what it closes. A word is never split; `wordTooWide` tells whether one word alone is wider.
std::vector<std::string> BreakLines(const std::string& text, int width, const std::function<int(const std::string&)>& measure,
                                    bool* wordTooWide);

// A text laid out in its box: the size it is drawn at and its lines.
struct FittedText {
    int fontSize = 0;   // game-screen pixels
    std::string lines;  // the text with the line breaks it is drawn with
    bool fits = false;  // every line within the box's width and all lines within its height
};

// Best fit of texts into boxes, measured with the game's font and kept for the strings drawn
// lately (fitting measures a text at every size it tries).
class TextFitter {
public:
    explicit TextFitter(TextCache* texts) : texts_(texts) {}

    // The largest size from fontSize down to minSize at which `text` fits a box of boxW x boxH
    // game-screen pixels (less a small margin at each side) drawn at `density` output pixels per
    // game pixel. When none fits, the
    // smallest size with over-wide words broken where they must be, and fits false.
    const FittedText& Fit(const std::string& text, int fontSize, int minSize, float boxW, float boxH, float density);
    void EndFrame();

    size_t size() const { return fits_.size(); }
    // The space kept free at each side of a line, in font sizes.
    static const float kSideMargin;

private:
    struct Entry {
        FittedText fitted;
        int64_t lastUsed = 0;
    };
    TextCache* texts_;
    std::unordered_map<std::string, Entry> fits_;
    std::string key_;
    int64_t frame_ = 0;
};

}  // namespace engine
