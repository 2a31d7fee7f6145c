#include "engine/json_parse.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace engine {

using nlohmann::json;

bool JsonScanner::Document(json& out) {
    SkipWs();
    if (!Value(out, 0)) return false;
    SkipWs();
    return AtEnd();
}

void JsonScanner::SkipWsRun() {
    // A local pointer: the compiler cannot keep p_ in a register across reads of the text.
    const char* p = p_;
    const char* const end = end_;
    if constexpr (std::endian::native == std::endian::little) {
        // A new line's indentation, most of the whitespace of a file written for people: its
        // spaces found in one word of the eight bytes after it.
        while (end - p > 8 && *p == '\n') {
            uint64_t v;
            std::memcpy(&v, p + 1, 8);
            const uint64_t other = v ^ 0x2020202020202020u;
            if (other == 0) {
                p += 9;
                continue;
            }
            p += 1 + std::countr_zero(other) / 8;
            if (static_cast<unsigned char>(*p) > ' ') {
                p_ = p;
                return;
            }
        }
    }
    while (p < end && json_chars::kSpace[static_cast<unsigned char>(*p)]) ++p;
    p_ = p;
}

bool JsonScanner::Literal(const char* word, size_t n) {
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
}

bool JsonScanner::Skip(int depth) {
    SkipWs();
    if (p_ >= end_) return false;
    switch (*p_) {
        case '{': return ++depth <= kMaxDepth && Members([&](std::string_view) { return Skip(depth); });
        case '[': return ++depth <= kMaxDepth && Items([&] { return Skip(depth); });
        case '"': {
            std::string_view s;
            return Key(s);
        }
        case 't': return Literal("true", 4);
        case 'f': return Literal("false", 5);
        case 'n': return Literal("null", 4);
        default: {
            JsonNumber n;
            return Number(n);
        }
    }
}

bool JsonScanner::Value(json& out, int depth) {
    if (p_ >= end_) return false;
    switch (*p_) {
        case '{': return Object(out, depth + 1);
        case '[': return Array(out, depth + 1);
        case '"': {
            std::string s;
            if (!String(s)) return false;
            out = std::move(s);
            return true;
        }
        case 't':
            if (!Literal("true", 4)) return false;
            out = true;
            return true;
        case 'f':
            if (!Literal("false", 5)) return false;
            out = false;
            return true;
        case 'n':
            if (!Literal("null", 4)) return false;
            out = nullptr;
            return true;
        default: {
            JsonNumber n;
            if (!Number(n)) return false;
            if (n.kind == JsonNumber::Unsigned)
                out = n.u;
            else if (n.kind == JsonNumber::Signed)
                out = n.i;
            else
                out = n.d;
            return true;
        }
    }
}

bool JsonScanner::Object(json& out, int depth) {
    if (depth > kMaxDepth) return false;
    out = json::object();
    auto& members = *out.get_ptr<json::object_t*>();
    return Members([&](std::string_view key) {
        SkipWs();
        // A repeated key keeps its last value, as nlohmann's own reader does.
        return Value(members[std::string(key)], depth);
    });
}

bool JsonScanner::Array(json& out, int depth) {
    if (depth > kMaxDepth) return false;
    out = json::array();
    auto& items = *out.get_ptr<json::array_t*>();
    return Items([&] {
        SkipWs();
        items.emplace_back();
        return Value(items.back(), depth);
    });
}

static bool Continuation(unsigned char c, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return c >= lo && c <= hi;
}

// One UTF-8 sequence from its lead byte at p_, checked as nlohmann checks it (RFC 3629).
bool JsonScanner::Utf8Sequence() {
    const auto* u = reinterpret_cast<const unsigned char*>(p_);
    const size_t left = static_cast<size_t>(end_ - p_);
    const unsigned char c = u[0];
    size_t n = 0;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return false;
    if (left < n) return false;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c == 0xE0)
        lo = 0xA0;
    else if (c == 0xED)
        hi = 0x9F;
    else if (c == 0xF0)
        lo = 0x90;
    else if (c == 0xF4)
        hi = 0x8F;
    if (!Continuation(u[1], lo, hi)) return false;
    for (size_t i = 2; i < n; ++i)
        if (!Continuation(u[i])) return false;
    p_ += n;
    return true;
}

// Moves over what a string holds as it is, UTF-8 checked; true at the closing quote or a
// backslash, false at what no string may hold.
bool JsonScanner::PlainRun() {
    const char* p = p_;
    for (;;) {
        p = json_chars::SkipPlain(p, end_);
        // At the closing quote, a backslash or a control character, or past the end.
        if (p >= end_ || static_cast<unsigned char>(*p) < 0x80) break;
        if constexpr (std::endian::native == std::endian::little) {
            // Hangul and kana, most of the game's text beyond ASCII, checked here a character at
            // a time, its three bytes in one word (after ED the surrogates are left out); lead E0
            // (whose second bytes are narrower), the rest and a character at the very end take
            // the full check.
            while (end_ - p >= 4) {
                uint32_t w;
                std::memcpy(&w, p, 4);
                const uint32_t lead = w & 0xFF;
                if (lead - 0xE1 > 0xEF - 0xE1 || (w & 0xC0C000) != 0x808000) break;
                if (lead == 0xED && (w >> 8 & 0xFF) > 0x9F) break;
                p += 3;
            }
            if (p < end_ && static_cast<unsigned char>(*p) < 0x80) continue;
            if (p >= end_) break;
        }
        p_ = p;
        if (!Utf8Sequence()) return false;
        p = p_;
    }
    p_ = p;
    return p < end_ && (*p == '"' || *p == '\\');
}

bool JsonScanner::String(std::string& out) {
    ++p_;  // "
    const char* start = p_;
    if (!PlainRun()) return false;
    // clear and append: assign's general path costs more than most strings here.
    out.clear();
    out.append(start, static_cast<size_t>(p_ - start));
    if (*p_ == '"') {
        ++p_;
        return true;
    }
    return Unescape(out);
}

bool JsonScanner::StringView(std::string_view& out) {
    const char* quote = p_;
    ++p_;
    if (!PlainRun() || *p_ != '"') {
        p_ = quote;
        return false;
    }
    out = std::string_view(quote + 1, static_cast<size_t>(p_ - quote - 1));
    ++p_;
    return true;
}

bool JsonScanner::AnyKey(std::string_view& out) {
    ++p_;  // "
    const char* start = p_;
    if (!PlainRun()) return false;
    if (*p_ == '"') {
        out = std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return true;
    }
    keyBuffer_.assign(start, p_);
    if (!Unescape(keyBuffer_)) return false;
    out = keyBuffer_;
    return true;
}

// The rest of a string from a backslash at p_, appended to `out`.
bool JsonScanner::Unescape(std::string& out) {
    for (;;) {
        if (*p_ == '"') {
            ++p_;
            return true;
        }
        if (++p_ >= end_) return false;  // past the backslash
        if (*p_ == 'u') {
            if (!Escaped(out)) return false;  // p_ after the digits
        } else {
            char c = 0;
            switch (*p_) {
                case '"': c = '"'; break;
                case '\\': c = '\\'; break;
                case '/': c = '/'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                default: return false;
            }
            out += c;
            ++p_;
        }
        const char* from = p_;
        if (!PlainRun()) return false;
        out.append(from, static_cast<size_t>(p_ - from));
    }
}

// Four hex digits after \u at p_; false when they are not there.
bool JsonScanner::Hex4(uint32_t& v) {
    if (end_ - p_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *p_++;
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= static_cast<uint32_t>(c - 'A' + 10);
        else
            return false;
    }
    return true;
}

// \uXXXX with p_ on the u, a surrogate pair as one code point, written as UTF-8.
bool JsonScanner::Escaped(std::string& out) {
    ++p_;  // u
    uint32_t cp = 0;
    if (!Hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        uint32_t low = 0;
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
        p_ += 2;
        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return true;
}

static bool Digit(char c) { return c >= '0' && c <= '9'; }

bool JsonScanner::LongNumber(JsonNumber& out) {
    const char* p = p_;  // in a register: see SkipWs
    const char* start = p;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (p >= end_ || !Digit(*p)) return false;
    // The digits as one integer, read on the way; it only counts while there are few enough.
    uint64_t m = 0;
    const char* intStart = p;
    if (*p == '0')
        ++p;
    else
        for (; p < end_ && Digit(*p); ++p) m = m * 10 + static_cast<uint64_t>(*p - '0');
    const char* intEnd = p;
    bool isFloat = false;
    int64_t fracDigits = 0;
    if (p < end_ && *p == '.') {
        isFloat = true;
        ++p;
        if (p >= end_ || !Digit(*p)) return false;
        const char* fracStart = p;
        for (; p < end_ && Digit(*p); ++p) m = m * 10 + static_cast<uint64_t>(*p - '0');
        fracDigits = p - fracStart;
    }
    int64_t exponent = 0;
    bool longExponent = false;
    if (p < end_ && (*p == 'e' || *p == 'E')) {
        isFloat = true;
        ++p;
        bool negativeExponent = false;
        if (p < end_ && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        if (p >= end_ || !Digit(*p)) return false;
        const char* expStart = p;
        for (; p < end_ && Digit(*p); ++p)
            if (p - expStart < 5) exponent = exponent * 10 + (*p - '0');
        longExponent = p - expStart > 5;  // left to strtod
        if (negativeExponent) exponent = -exponent;
    }
    if (!isFloat) {
        if (intEnd - intStart > 18) return false;  // where nlohmann may overflow into a float
        if (negative) {
            out.kind = JsonNumber::Signed;
            out.i = -static_cast<int64_t>(m);
        } else {
            out.kind = JsonNumber::Unsigned;
            out.u = m;
        }
        p_ = p;
        return true;
    }
    // Up to 15 digits and a power of ten of at most 22 are both exact doubles, so one
    // multiplication or division rounds once, correctly: what strtod gives (Clinger's fast path).
    const int64_t digitCount = (intEnd - intStart) + fracDigits;
    const int64_t scale = exponent - fracDigits;
    if (!longExponent && digitCount <= 15 && scale >= -22 && scale <= 22) {
        const auto& kPowers = json_chars::kPowersOfTen;
        double v = static_cast<double>(m);
        v = scale < 0 ? v / kPowers[-scale] : v * kPowers[scale];
        out.kind = JsonNumber::Float;
        out.d = negative ? -v : v;
        p_ = p;
        return true;
    }
    // The same conversion nlohmann makes of the same characters.
    char buffer[64];
    const size_t n = static_cast<size_t>(p - start);
    if (n >= sizeof buffer) return false;
    std::memcpy(buffer, start, n);
    buffer[n] = '\0';
    char* parsedEnd = nullptr;
    const double d = std::strtod(buffer, &parsedEnd);
    if (parsedEnd != buffer + n || !std::isfinite(d)) return false;
    out.kind = JsonNumber::Float;
    out.d = d;
    p_ = p;
    return true;
}

bool JsonScanner::LocaleReadsNumbers() {
    // nlohmann writes the locale's decimal point into a number before converting it.
    const char* point = std::localeconv()->decimal_point;
    return point && std::strcmp(point, ".") == 0;
}

bool ParseJsonFast(std::string_view text, nlohmann::json& out) {
    if (!JsonScanner::LocaleReadsNumbers()) return false;
    json value;
    if (!JsonScanner(text).Document(value)) return false;
    out = std::move(value);
    return true;
}

nlohmann::json ParseJson(const std::string& text) {
    json value;
    if (ParseJsonFast(text, value)) return value;
    return json::parse(text);
}

nlohmann::json ParseJsonOrDiscarded(const std::string& text) {
    json value;
    if (ParseJsonFast(text, value)) return value;
    return json::parse(text, nullptr, false);
}

}  // namespace engine
