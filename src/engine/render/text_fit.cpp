#include "engine/render/text_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/text_cache.h"
#include "engine/std_compat.h"

namespace engine {

namespace {

// One codepoint and where its bytes lie.
struct Char {
    char32_t c;
    size_t at, len;
};

std::vector<Char> Chars(const std::string& s) {
    std::vector<Char> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        if (i + len > s.size()) len = 1;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({c, i, len});
        i += len;
    }
    return out;
}

// Scripts written without spaces, where a line may break between any two characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) ||  // kana
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||  // kanji
           (c >= 0xFF01 && c <= 0xFF60) ||  // full-width forms
           (c >= 0x3000 && c <= 0x303F && c != 0x3000);  // CJK punctuation
}

// Marks that stay with what comes before them: closing brackets, stops, the long vowel mark.
bool StaysWithPrevious(char32_t c) {
    static const std::u32string kClosing = U"、。，．！？）」』】〕〉》ー・…：；!?.,:;)]}%";
    return kClosing.find(c) != std::u32string::npos;
}

// Marks that stay with what comes after them: opening brackets.
bool StaysWithNext(char32_t c) {
    static const std::u32string kOpening = U"（「『【〔〈《([{";
    return kOpening.find(c) != std::u32string::npos;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

struct Token {
    std::string text;
    std::string spaceBefore;
};

// The unbreakable pieces of one paragraph (a text between line breaks); without `breakCjk` a run
// of Japanese or Chinese is one piece too.
std::vector<Token> Tokens(const std::string& paragraph, bool breakCjk) {
    std::vector<Token> out;
    std::string space;
    char32_t prev = 0;  // the last character that is not a space
    bool glue = false;  // the next character joins the current token
    for (const Char& ch : Chars(paragraph)) {
        std::string bytes = paragraph.substr(ch.at, ch.len);
        if (IsSpace(ch.c)) {
            space += bytes;
            glue = false;
            continue;
        }
        bool start;
        if (out.empty() || !space.empty()) start = true;
        else if (glue || StaysWithPrevious(ch.c)) start = false;
        else start = breakCjk && (BreaksAnywhere(ch.c) || BreaksAnywhere(prev));
        if (start) {
            out.push_back({bytes, space});
            space.clear();
        } else {
            out.back().text += bytes;
        }
        glue = StaysWithNext(ch.c);
        prev = ch.c;
    }
    return out;
}

// Splits one over-wide word into pieces that fit, one character at a time (the last resort).
std::vector<std::string> SplitWord(const std::string& word, int width, const std::function<int(const std::string&)>& measure) {
    std::vector<std::string> out;
    std::string piece;
    for (const Char& ch : Chars(word)) {
        std::string next = piece + word.substr(ch.at, ch.len);
        if (!piece.empty() && measure(next) > width) {
            out.push_back(piece);
            piece = word.substr(ch.at, ch.len);
        } else {
            piece = next;
        }
    }
    if (!piece.empty()) out.push_back(piece);
    return out;
}

std::vector<std::string> Break(const std::string& text, int width, const std::function<int(const std::string&)>& measure,
                               bool* wordTooWide, bool splitWords, bool breakCjk = true) {
    std::vector<std::string> lines;
    bool tooWide = false;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        bool lineEmpty = true;
        for (Token& t : Tokens(paragraph, breakCjk)) {
            if (measure(t.text) > width) {
                tooWide = true;
                if (splitWords) {
                    std::vector<std::string> pieces = SplitWord(t.text, width, measure);
                    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
                        if (!lineEmpty) lines.push_back(line);
                        line = pieces[i];
                        lineEmpty = false;
                    }
                    t.text = pieces.empty() ? std::string() : pieces.back();
                    if (!lineEmpty) {
                        lines.push_back(line);
                        line.clear();
                        lineEmpty = true;
                    }
                }
            }
            if (lineEmpty) {
                line = t.text;
                lineEmpty = false;
                continue;
            }
            std::string candidate = line + t.spaceBefore + t.text;
            if (measure(candidate) <= width) {
                line = std::move(candidate);
            } else {
                lines.push_back(line);
                line = t.text;
            }
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (wordTooWide) *wordTooWide = tooWide;
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

void AppendNumber(std::string& s, float v) {
    char buf[32];
    s.append(buf, FloatToChars(buf, buf + sizeof buf, v));
    s += ',';
}

}  // namespace

std::vector<std::string> BreakLines(const std::string& text, int width, const std::function<int(const std::string&)>& measure,
                                    bool* wordTooWide) {
    return Break(text, width, measure, wordTooWide, false);
}

const float TextFitter::kSideMargin = 0.12f;

const FittedText& TextFitter::Fit(const std::string& text, int fontSize, int minSize, float boxW, float boxH,
                                  float density) {
    key_.assign(text);
    key_ += '\0';
    AppendNumber(key_, static_cast<float>(fontSize));
    AppendNumber(key_, static_cast<float>(minSize));
    AppendNumber(key_, boxW);
    AppendNumber(key_, boxH);
    AppendNumber(key_, density);
    auto it = fits_.find(key_);
    if (it != fits_.end()) {
        it->second.lastUsed = frame_;
        return it->second.fitted;
    }
    Entry& e = fits_[key_];
    e.lastUsed = frame_;
    const float height = boxH * density;
    minSize = std::max(1, std::min(minSize, fontSize));
    // One try at a size: the lines, and whether they fit.
    auto attempt = [&](int size, bool breakCjk, bool splitWords, bool* fits) {
        int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * density)));
        // A little air at both sides, in proportion to the letters, so no line touches the edges.
        const int width = std::max(1, static_cast<int>(std::floor(boxW * density - 2 * kSideMargin * static_cast<float>(px))));
        auto measure = [&](const std::string& s) { return texts_->Width(s, px); };
        bool tooWide = false;
        std::vector<std::string> lines = Break(text, width, measure, &tooWide, splitWords, breakCjk);
        // The last line needs the height of its letters only, not a whole line's spacing.
        float needed = static_cast<float>(lines.size() - 1) * static_cast<float>(texts_->LineSkip(px)) +
                       static_cast<float>(px);
        *fits = !tooWide && needed <= height + 0.5f;
        return Join(lines);
    };
    // A Japanese word keeps whole while a size near the text's own holds it ("プライバシーポリシー"
    // on one line rather than broken before its last kana); sentences then break between characters.
    const int wholeWordsDown = std::max(minSize, static_cast<int>(std::ceil(static_cast<float>(fontSize) * 0.75f)));
    for (int size = fontSize; size >= wholeWordsDown; --size) {
        bool fits = false;
        std::string lines = attempt(size, false, false, &fits);
        if (fits) {
            e.fitted = {size, lines, true};
            return e.fitted;
        }
    }
    for (int size = fontSize; size >= minSize; --size) {
        bool fits = false;
        std::string lines = attempt(size, true, size == minSize, &fits);
        if (fits || size == minSize) {
            e.fitted = {size, lines, fits};
            break;
        }
    }
    return e.fitted;
}

void TextFitter::EndFrame() {
    frame_++;
    for (auto it = fits_.begin(); it != fits_.end();) {
        if (frame_ - it->second.lastUsed > TextCache::keepFrames) it = fits_.erase(it);
        else ++it;
    }
}

}  // namespace engine
