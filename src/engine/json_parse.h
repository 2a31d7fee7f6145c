#pragma once
// Start-up reads a few hundred kilobytes of JSON (the content tables, the generated looks), and
// nlohmann's own parser spends most of start-up on it. This reader builds the same values several
// times faster; whatever it does not read itself (malformed text above all) goes to nlohmann, so
// results and error messages stay exactly nlohmann's.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// How many of the 8 bytes at p a string holds as they are (kPlain), up to the first that it does
// not: a quote, a backslash, a control character or a byte of a character beyond ASCII. Eight
// bytes at once, as one word, for the longer names (frame names, English texts).
inline unsigned PlainPrefix8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    const uint64_t quote = v ^ (kOnes * '"'), backslash = v ^ (kOnes * '\\');
    // Each term marks a byte that matches in its top bit; a borrow may mark bytes after a marked
    // one too, never before, so the lowest mark is the first byte that matches.
    const uint64_t marks =
        (v | (v - kOnes * 0x20) | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash)) & kHigh;
    if constexpr (std::endian::native == std::endian::little) {
        return marks ? static_cast<unsigned>(std::countr_zero(marks)) / 8 : 8;
    } else {
        unsigned n = 0;
        while (n < 8 && kPlain[static_cast<unsigned char>(p[n])]) ++n;
        return n;
    }
}

// p after what a string holds as it is, at most up to end.
inline const char* SkipPlain(const char* p, const char* end) {
    // Text beyond ASCII comes a character after another: each stops here at once.
    if (p < end && !kPlain[static_cast<unsigned char>(*p)]) return p;
#if defined(__SSE2__)
    // Sixteen bytes at once where the processor compares that many: as signed bytes, those beyond
    // ASCII are below a space with the control characters.
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"')), backslash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
        const __m128i stops = _mm_or_si128(_mm_or_si128(quote, backslash), _mm_cmplt_epi8(v, _mm_set1_epi8(' ')));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops))) return p + std::countr_zero(mask);
        p += 16;
    }
#endif
    while (end - p >= 8) {
        const unsigned n = PlainPrefix8(p);
        p += n;
        if (n < 8) return p;
    }
    while (p < end && kPlain[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// The N bytes at p (2, 4 or 8) as one word, to compare them at once.
template <size_t N>
std::conditional_t<N == 8, uint64_t, std::conditional_t<N == 4, uint32_t, uint16_t>> Load(const char* p) {
    std::conditional_t<N == 8, uint64_t, std::conditional_t<N == 4, uint32_t, uint16_t>> w;
    std::memcpy(&w, p, N);
    return w;
}

// Every power of ten a double holds exactly.
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
}  // namespace json_chars

// Marks `bit` of `seen`, the keys of an object read so far: false when it was marked already (a
// key given twice, which the readers leave to nlohmann's document).
inline bool FirstTime(unsigned& seen, unsigned bit) {
    if (seen & bit) return false;
    seen |= bit;
    return true;
}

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

    [[gnu::always_inline]] void SkipWs() {
        // Most whitespace is one space, after a ':' or a ','; every whitespace character is at
        // most a space, so what comes after that space, or none, usually ends it here.
        const char* p = p_;
        if (p < end_ && *p == ' ') ++p;
        p_ = p;
        if (p < end_ && static_cast<unsigned char>(*p) > ' ') return;
        SkipWsRun();
    }
    bool AtEnd() const { return p_ == end_; }
    // The next character, '\0' at the end; whitespace is not skipped.
    char Peek() const { return p_ < end_ ? *p_ : '\0'; }
    // Skips whitespace, then takes `c` if it comes next.
    [[gnu::always_inline]] bool Consume(char c) {
        if (p_ >= end_) return false;
        // `c` is never whitespace: when it comes at once, or something else that is not
        // whitespace does, there is nothing to skip.
        if (*p_ == c) {
            ++p_;
            return true;
        }
        if (static_cast<unsigned char>(*p_) > ' ') return false;
        SkipWsRun();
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
    // As Members, but member() is called at each key's opening quote and reads the key itself
    // (TakeKeyOf, Key), the ':' and the value.
    template <class F>
    bool MembersAtKeys(F&& member) {
        if (!Consume('{')) return false;
        if (Consume('}')) return true;
        do {
            SkipWs();
            if (Peek() != '"' || !member()) return false;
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
    // At a '"': the string as a view of the text when it holds no escapes, taken; false, nothing
    // taken, for any other (which String reads, or finds malformed).
    bool StringView(std::string_view& out);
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
    // At a '"': takes the key if it is `name`, N characters a string holds as they are (kPlain),
    // and takes nothing otherwise. The name is compared a word at a time, without scanning the key.
    template <size_t N>
    bool TakeKey(const char* name) {
        const char* p = p_ + 1;
        if (static_cast<size_t>(end_ - p) < N + 1 || p[N] != '"') return false;
        if constexpr (N >= 8) {
            for (size_t i = 0; i + 8 <= N; i += 8)
                if (json_chars::Load<8>(p + i) != json_chars::Load<8>(name + i)) return false;
            if constexpr (N % 8 != 0)
                if (json_chars::Load<8>(p + N - 8) != json_chars::Load<8>(name + N - 8)) return false;
        } else if constexpr (N >= 4) {
            if (json_chars::Load<4>(p) != json_chars::Load<4>(name) ||
                json_chars::Load<4>(p + N - 4) != json_chars::Load<4>(name + N - 4))
                return false;
        } else if constexpr (N >= 2) {
            if (json_chars::Load<2>(p) != json_chars::Load<2>(name) || p[N - 1] != name[N - 1]) return false;
        } else if constexpr (N == 1) {
            if (p[0] != name[0]) return false;
        }
        p_ = p + N + 1;
        return true;
    }
    // At a '"': the place among `names` (plain, as TakeKey takes them) of the key, taken; -1,
    // nothing taken, for a key that is none of them as written.
    template <size_t... N>
    int TakeKeyOf(const char (&... names)[N]) {
        int i = 0;
        const bool found = ((TakeKey<N - 1>(names) || (++i, false)) || ...);
        return found ? i : -1;
    }
    // At a number's first character: the number, as nlohmann stores it. The usual short one (at
    // most 15 digits, no exponent) is read inline.
    bool Number(JsonNumber& out) {
        ShortParts n;
        if (!Short(n)) return LongNumber(out);
        if (n.fracDigits == 0) {
            if (n.negative) {
                out.kind = JsonNumber::Signed;
                out.i = -static_cast<int64_t>(n.digits);
            } else {
                out.kind = JsonNumber::Unsigned;
                out.u = n.digits;
            }
        } else {
            out.kind = JsonNumber::Float;
            out.d = n.Fraction();
        }
        p_ = n.end;
        return true;
    }
    // After whitespace, a number; false, for what is none, when no number starts there.
    bool NumberValue(JsonNumber& out) {
        SkipWs();
        const char c = Peek();
        return (c == '-' || (c >= '0' && c <= '9')) && Number(out);
    }
    // After whitespace, true or false.
    bool Boolean(bool& out) {
        SkipWs();
        if (Peek() != 't' && Peek() != 'f') return false;
        out = Peek() == 't';
        return Skip();
    }
    // At a number's first character: a short integer (at most 9 digits, so an int) with no
    // fraction or exponent, as Number reads it; false, nothing taken, for anything else.
    [[gnu::always_inline]] bool SmallInt(int32_t& out) {
        const char* p = p_;
        const char* const end = end_;
        const bool negative = p < end && *p == '-';
        if (negative) ++p;
        if (p >= end) return false;
        unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (d > 9) return false;
        int32_t v = static_cast<int32_t>(d);
        ++p;
        if (d != 0) {  // after a leading zero the number ends
            for (int digits = 1; p < end; ++p, ++digits) {
                d = static_cast<unsigned char>(*p) - unsigned{'0'};
                if (d > 9) break;
                if (digits == 9) return false;
                v = v * 10 + static_cast<int32_t>(d);
            }
        }
        if (p < end && (*p == '.' || *p == 'e' || *p == 'E' || static_cast<unsigned char>(*p) - unsigned{'0'} <= 9))
            return false;
        out = negative ? -v : v;
        p_ = p;
        return true;
    }
    // At a number's first character: a short decimal (at most 15 digits, no exponent) as the
    // double nlohmann's value of it gives, as Number reads it; false, nothing taken, for
    // anything else.
    [[gnu::always_inline]] bool SmallDecimal(double& out) {
        ShortParts n;
        if (!Short(n)) return false;
        if (n.fracDigits == 0)  // an integer: a negative one is stored signed, so -0 is 0
            out = n.negative ? static_cast<double>(-static_cast<int64_t>(n.digits)) : static_cast<double>(n.digits);
        else
            out = n.Fraction();
        p_ = n.end;
        return true;
    }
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

    // A short number as it is written: its sign, its digits as one integer, how many of them
    // follow the point, and where it ends.
    struct ShortParts {
        bool negative = false;
        uint64_t digits = 0;
        size_t fracDigits = 0;
        const char* end = nullptr;
        // As LongNumber converts it: one division, exact in both operands.
        double Fraction() const {
            const double v = static_cast<double>(digits) / json_chars::kPowersOfTen[fracDigits];
            return negative ? -v : v;
        }
    };
    // The number at p_ when it is short (at most 15 digits, no exponent); false for any other,
    // which LongNumber reads or refuses. Nothing is taken.
    [[gnu::always_inline]] bool Short(ShortParts& out) const {
        const char* p = p_;
        const char* const end = end_;
        out.negative = p < end && *p == '-';
        if (out.negative) ++p;
        const char* digits = p;
        p = Digits(p, end, out.digits);
        const size_t intDigits = static_cast<size_t>(p - digits);
        // None, or a leading zero before more.
        if (intDigits == 0 || (intDigits > 1 && *digits == '0')) return false;
        if (p < end && *p == '.') {
            const char* frac = ++p;
            p = Digits(p, end, out.digits);
            out.fracDigits = static_cast<size_t>(p - frac);
            if (out.fracDigits == 0) return false;
        }
        if (intDigits + out.fracDigits > 15 || (p < end && (*p == 'e' || *p == 'E'))) return false;
        out.end = p;
        return true;
    }
    // p after the digits from p, which are appended to m's.
    static const char* Digits(const char* p, const char* end, uint64_t& m) {
        uint64_t v = m;
        for (; p < end; ++p) {
            const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (d > 9) break;
            v = v * 10 + d;
        }
        m = v;
        return p;
    }

    void SkipWsRun();
    // Number's general case: any length, exponents, and the conversion nlohmann makes.
    bool LongNumber(JsonNumber& out);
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
