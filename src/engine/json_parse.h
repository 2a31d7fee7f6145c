#pragma once
// Start-up reads a few hundred kilobytes of JSON (the content tables, the generated looks), and
// nlohmann's own parser spends most of start-up on it. This reader builds the same values several
// times faster; whatever it does not read itself (malformed text above all) goes to nlohmann, so
// results and error messages stay exactly nlohmann's.
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

namespace json_chars {
// Byte classes as tables: one load per character instead of a chain of comparisons.
inline constexpr auto kSpace = [] {
    std::array<bool, 256> t{};
    t[' '] = t['\n'] = t['\r'] = t['\t'] = true;
    return t;
}();
// What a string holds as it is: printable ASCII but the quote and the backslash.
inline constexpr auto kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c) t[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return t;
}();
}  // namespace json_chars

struct JsonNumber {
    enum Kind { Unsigned, Signed, Float } kind = Unsigned;  // as nlohmann stores it
    uint64_t u = 0;
    int64_t i = 0;
    double d = 0;
};

// The pieces of the fast reader, for readers that fill records straight from the text. Each
// piece checks what it reads as nlohmann would and returns false where nlohmann would fail or
// where the piece leaves the text to nlohmann.
class JsonScanner {
public:
    explicit JsonScanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // Whether numbers read here convert as nlohmann converts them (the locale's decimal point).
    static bool LocaleReadsNumbers();

    void SkipWs() {
        // A local pointer: the compiler cannot keep p_ in a register across reads of the text.
        const char* p = p_;
        while (p < end_ && json_chars::kSpace[static_cast<unsigned char>(*p)]) ++p;
        p_ = p;
    }
    bool AtEnd() const { return p_ == end_; }
    // The next character, '\0' at the end; whitespace is not skipped.
    char Peek() const { return p_ < end_ ? *p_ : '\0'; }
    // Skips whitespace, then takes `c` if it comes next.
    bool Consume(char c) {
        SkipWs();
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    // After whitespace, an object: member(key) for each member, which must read its value. The
    // key (a std::string_view) may point into a buffer the next key reuses: copy it to keep it.
    template <class F>
    bool Members(F&& member) {
        if (!Consume('{')) return false;
        if (Consume('}')) return true;
        std::string_view key;
        do {
            SkipWs();
            if (Peek() != '"' || !Key(key) || !Consume(':') || !member(key)) return false;
        } while (Consume(','));
        return Consume('}');
    }
    // After whitespace, an array: item() for each item, which must read it.
    template <class F>
    bool Items(F&& item) {
        if (!Consume('[')) return false;
        if (Consume(']')) return true;
        do {
            if (!item()) return false;
        } while (Consume(','));
        return Consume(']');
    }

    // At a '"': the string, escapes decoded.
    bool String(std::string& out);
    // At a '"': the string as a view of the text, or of a buffer of the scanner's own when it
    // holds escapes (valid until the next key with escapes).
    bool Key(std::string_view& out) {
        // Inline for the usual key, short and plain ASCII.
        const char* start = p_ + 1;
        const char* p = start;
        while (p < end_ && json_chars::kPlain[static_cast<unsigned char>(*p)]) ++p;
        if (p < end_ && *p == '"') {
            out = std::string_view(start, static_cast<size_t>(p - start));
            p_ = p + 1;
            return true;
        }
        return AnyKey(out);
    }
    // At a number's first character.
    bool Number(JsonNumber& out);
    // Any one value after whitespace, checked and thrown away.
    bool Skip(int depth = 0);
    // One value as nlohmann builds it.
    bool Value(nlohmann::json& out, int depth = 0);
    // The whole text as one value.
    bool Document(nlohmann::json& out);

    static constexpr int kMaxDepth = 256;

private:
    const char* p_;
    const char* end_;
    std::string keyBuffer_;

    bool Literal(const char* word, size_t n);
    bool Object(nlohmann::json& out, int depth);
    bool Array(nlohmann::json& out, int depth);
    bool Utf8Sequence();
    bool PlainRun();
    bool Unescape(std::string& out);
    bool AnyKey(std::string_view& out);
    bool Hex4(uint32_t& v);
    bool Escaped(std::string& out);
};

// True with `out` holding what nlohmann::json::parse(text) gives, types of numbers included.
// False, `out` untouched, for text it leaves to nlohmann: anything malformed, numbers of more than
// 18 digits, nesting deeper than 256.
bool ParseJsonFast(std::string_view text, nlohmann::json& out);

// nlohmann::json::parse(text): the same value, or the same parse_error thrown.
nlohmann::json ParseJson(const std::string& text);

// nlohmann::json::parse(text, nullptr, false): a discarded value when the text is malformed.
nlohmann::json ParseJsonOrDiscarded(const std::string& text);

}  // namespace engine
