#include "data/json_document.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "data/content_error.h"
#include "engine/json_parse.h"

namespace {

// The parser's own message without its position (which counts in the wrapped text) and without
// the echo of the last token (which may show the wrapping).
// When the parser stops in the wrapping after the file's text, the file simply ended too early.
std::string ParseProblem(const nlohmann::json::parse_error& e, bool inWrapping) {
    std::string what = e.what();
    auto colon = what.find(": ");
    std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
    // The echo ends at the first quote before a ';' or the end. Plain searches, not std::regex,
    // whose matching recurses once per character: a long echo overflowed the stack.
    const std::string echo = "; last read: '";
    if (size_t start = detail.find(echo); start != std::string::npos) {
        size_t q = start + echo.size();
        while ((q = detail.find('\'', q)) != std::string::npos && q + 1 < detail.size() && detail[q + 1] != ';') ++q;
        if (q != std::string::npos) detail.erase(start, q + 1 - start);
    }
    if (inWrapping) {
        const std::string brace = "unexpected '}'";
        const std::string end = "unexpected end of input";
        for (size_t at = detail.find(brace); at != std::string::npos; at = detail.find(brace, at + end.size()))
            detail.replace(at, brace.size(), end);
    }
    return "malformed JSON: " + detail;
}

bool IsWs(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Scanning helpers over text that already parsed, so they need not check its syntax.
size_t SkipWs(const std::string& t, size_t p) {
    while (p < t.size() && IsWs(t[p])) ++p;
    return p;
}

size_t SkipString(const std::string& t, size_t p) {
    ++p;  // opening quote
    while (p < t.size() && t[p] != '"') p += t[p] == '\\' ? 2 : 1;
    return std::min(p + 1, t.size());
}

size_t SkipValue(const std::string& t, size_t p) {
    if (p >= t.size()) return p;
    if (t[p] == '"') return SkipString(t, p);
    if (t[p] == '{' || t[p] == '[') {
        int depth = 0;
        while (p < t.size()) {
            char c = t[p];
            if (c == '"') {
                p = SkipString(t, p);
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') {
                if (--depth == 0) return p + 1;
            }
            ++p;
        }
        return p;
    }
    while (p < t.size() && !IsWs(t[p]) && t[p] != ',' && t[p] != '}' && t[p] != ']') ++p;
    return p;
}

// Start of the token that holds byte `at`: the parser reports the last character of a token it
// did not expect, but the developer looks for where that token begins.
size_t TokenStart(const std::string& t, size_t at) {
    size_t p = 0;
    while (p < t.size() && p <= at) {
        char c = t[p];
        size_t end;
        if (IsWs(c)) {
            ++p;
            continue;
        }
        if (c == '"') {
            end = SkipString(t, p);
        } else if (std::strchr("{}[],:", c)) {
            end = p + 1;
        } else {
            end = p;
            while (end < t.size() && !IsWs(t[end]) && !std::strchr("{}[],:\"", t[end])) ++end;
        }
        if (at < end) return p;
        p = end;
    }
    return at;
}

// The first number of the text beyond a double (1e400, or four hundred digits), which the parser
// refuses without its place. The text before it parsed, so its tokens split as the parser's did.
size_t OverflowingNumber(const std::string& t) {
    auto delimiter = [](char c) { return IsWs(c) || (c != '\0' && std::strchr("{}[],:\"", c)); };
    size_t p = 0;
    while (p < t.size()) {
        if (t[p] == '"') {
            p = SkipString(t, p);
            continue;
        }
        if (delimiter(t[p])) {
            ++p;
            continue;
        }
        size_t end = p;
        while (end < t.size() && !delimiter(t[end])) ++end;
        if (t[p] == '-' || (t[p] >= '0' && t[p] <= '9')) {
            const std::string token = t.substr(p, end - p);
            if (!std::isfinite(std::strtod(token.c_str(), nullptr))) return p;
        }
        p = end;
    }
    return std::string::npos;
}

// A number as the developer wrote it, cut short when it runs long.
std::string Excerpt(const std::string& t, size_t at) {
    constexpr size_t kShown = 24;
    auto numeric = [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'; };
    size_t end = at;
    while (end < t.size() && end - at <= kShown && numeric(t[end])) ++end;
    return end - at > kShown ? t.substr(at, kShown) + "..." : t.substr(at, end - at);
}

}  // namespace

JsonDocument::JsonDocument(std::string file, std::string text, size_t prefix, size_t fileLength)
    : file_(std::move(file)), text_(std::move(text)), prefix_(std::min(prefix, text_.size())) {
    fileLength_ = std::min(fileLength, text_.size() - prefix_);
    try {
        root_ = engine::ParseJson(text_);
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is the 1-based index of the last character read, one past the end at the end.
        size_t at = e.byte > 0 ? e.byte - 1 : 0;
        const bool inWrapping = prefix_ > 0 && at >= prefix_ + fileLength_;
        std::string problem = ParseProblem(e, inWrapping);
        if (!inWrapping && problem.find(" - unexpected ") != std::string::npos) at = TokenStart(text_, at);
        auto [line, column] = LineColumn(at);
        throw ContentError(file_, line, column, problem);
    } catch (const nlohmann::json::out_of_range&) {
        const size_t at = OverflowingNumber(text_);
        if (at == std::string::npos) throw ContentError(file_, "a number is too large to read");
        auto [line, column] = LineColumn(at);
        throw ContentError(file_, line, column, "the number " + Excerpt(text_, at) + " is too large to read");
    }
}

std::pair<int, int> JsonDocument::LineColumn(size_t offset) const {
    size_t o = offset < prefix_ ? 0 : std::min(offset - prefix_, fileLength_);
    int line = 1;
    int column = 1;
    for (size_t i = prefix_; i < prefix_ + o; ++i) {
        unsigned char c = static_cast<unsigned char>(text_[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;  // one per character, not per UTF-8 byte
        }
    }
    return {line, column};
}

size_t JsonDocument::Locate(const std::vector<JsonPathStep>& path) const {
    const std::string& t = text_;
    size_t p = SkipWs(t, 0);
    for (const auto& step : path) {
        if (const size_t* index = std::get_if<size_t>(&step)) {
            if (p >= t.size() || t[p] != '[') return p;
            size_t q = SkipWs(t, p + 1);
            for (size_t i = 0; i < *index; ++i) {
                if (q >= t.size() || t[q] == ']') return p;
                q = SkipWs(t, SkipValue(t, q));
                if (q < t.size() && t[q] == ',') q = SkipWs(t, q + 1);
            }
            if (q >= t.size() || t[q] == ']') return p;
            p = q;
        } else {
            const std::string& key = std::get<std::string>(step);
            if (p >= t.size() || t[p] != '{') return p;
            size_t q = SkipWs(t, p + 1);
            size_t found = std::string::npos;
            while (q < t.size() && t[q] == '"') {
                size_t keyEnd = SkipString(t, q);
                std::string name = nlohmann::json::parse(t.substr(q, keyEnd - q)).get<std::string>();
                q = SkipWs(t, keyEnd);
                if (q < t.size() && t[q] == ':') q = SkipWs(t, q + 1);
                if (name == key) found = q;  // the last duplicate is the one the parser keeps
                q = SkipWs(t, SkipValue(t, q));
                if (q < t.size() && t[q] == ',') q = SkipWs(t, q + 1);
            }
            if (found == std::string::npos) return p;
            p = found;
        }
    }
    return p;
}

std::string JsonDocument::PathText(const std::vector<JsonPathStep>& path) const {
    std::string out;
    for (size_t i = hiddenSteps(); i < path.size(); ++i) {
        if (const size_t* index = std::get_if<size_t>(&path[i])) {
            out += "[" + std::to_string(*index) + "]";
        } else {
            if (!out.empty()) out += ".";
            out += std::get<std::string>(path[i]);
        }
    }
    return out;
}

void JsonDocument::Fail(const std::vector<JsonPathStep>& path, const std::string& problem) const {
    auto [line, column] = LineColumn(Locate(path));
    std::string where = PathText(path);
    throw ContentError(file_, line, column, where.empty() ? problem : "at " + where + ": " + problem);
}

std::string DescribeJsonValue(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "a boolean";
        default: return "the number " + v.dump();
    }
}
