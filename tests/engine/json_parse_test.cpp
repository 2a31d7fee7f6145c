#include "engine/json_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Same value and the same type everywhere: nlohmann's == calls 1 (unsigned) and 1 (signed) equal,
// but code that asks is_number_unsigned() does not.
void ExpectSameTree(const json& fast, const json& reference, const std::string& where) {
    ASSERT_EQ(fast.type(), reference.type()) << where;
    if (fast.is_object()) {
        ASSERT_EQ(fast.size(), reference.size()) << where;
        for (auto it = reference.begin(); it != reference.end(); ++it) {
            ASSERT_TRUE(fast.contains(it.key())) << where << "." << it.key();
            ExpectSameTree(fast.at(it.key()), it.value(), where + "." + it.key());
        }
    } else if (fast.is_array()) {
        ASSERT_EQ(fast.size(), reference.size()) << where;
        for (size_t i = 0; i < fast.size(); ++i) ExpectSameTree(fast[i], reference[i], where + "[" + std::to_string(i) + "]");
    } else if (fast.is_number_float()) {
        // Bit for bit, -0.0 included.
        ASSERT_EQ(std::signbit(fast.get<double>()), std::signbit(reference.get<double>())) << where;
        ASSERT_EQ(fast.get<double>(), reference.get<double>()) << where;
    } else {
        ASSERT_EQ(fast, reference) << where;
    }
}

// The fast reader either leaves a text to nlohmann or reads exactly what nlohmann reads; it never
// accepts a text nlohmann refuses.
void ExpectAgreesWithNlohmann(const std::string& text, const std::string& name) {
    json fast;
    const bool read = engine::ParseJsonFast(text, fast);
    json reference = json::parse(text, nullptr, false);
    if (reference.is_discarded()) {
        EXPECT_FALSE(read) << name << ": accepted what nlohmann refuses";
        EXPECT_THROW(engine::ParseJson(text), json::exception) << name;
        EXPECT_TRUE(engine::ParseJsonOrDiscarded(text).is_discarded()) << name;
        return;
    }
    if (read) ExpectSameTree(fast, reference, name);
    ExpectSameTree(engine::ParseJson(text), reference, name);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every JSON text the game ships or tests with: content, fixtures and the generated looks.
std::vector<std::filesystem::path> ShippedTexts() {
    std::vector<std::filesystem::path> out;
    for (const char* root : {FL_SOURCE_DIR "/content", FL_SOURCE_DIR "/tests/fixtures", FL_ASSETS_DIR "/sprites"}) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != decltype(it){}; it.increment(ec))
            if (it->path().extension() == ".json") out.push_back(it->path());
    }
    return out;
}

TEST(JsonParse, ReadsEveryShippedTextAsNlohmannDoes) {
    std::vector<std::filesystem::path> files = ShippedTexts();
    ASSERT_GT(files.size(), 5u);
    size_t readFast = 0;
    for (const auto& path : files) {
        std::string text = ReadFile(path);
        json fast;
        if (engine::ParseJsonFast(text, fast)) ++readFast;
        ExpectAgreesWithNlohmann(text, path.string());
    }
    // The shipped texts are the point of the fast reader: it must not leave them to nlohmann.
    EXPECT_EQ(readFast, files.size());
}

TEST(JsonParse, EdgeCasesMatchNlohmann) {
    const std::vector<std::string> cases = {
        // numbers: unsigned, signed, float, -0, exponents, the 18/19-digit border
        "0", "-0", "-0.0", "12", "-12", "1.5", "1e3", "1E+3", "2e-3", "-1.25e-7", "123456789012345678",
        "1234567890123456789", "-999999999999999999", "18446744073709551615", "18446744073709551616",
        "1e400", "-1e400", "0.1", "3.141592653589793238462643383279",
        // both sides of the short path: 15 digits, powers of ten up to 22, long exponents
        "0.3", "2.675", "-12.34e-5", "123456789012345", "123456789012345.0", "1234567890123456.0", "9007199254740993.0",
        "1.5e22", "1.5e23", "15e-23", "1e-22", "1e-23", "0.000001", "5e-324", "1e00005", "1e000005", "4.35", "0.1e1",
        // malformed numbers
        "01", "-", "1.", ".5", "1e", "1e+", "+1", "--1", "0x10", "1.5.5", "NaN", "Infinity",
        // strings: escapes, UTF-8, control characters, broken sequences
        R"("")", R"("plain")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u0041")", R"("\ud83d\ude00")", R"("\x")", R"("\u00e9\u4E00\u0000")",
        R"("\ud83d")", R"("\ude00")", R"("\ud83dx")", R"("\ud83d\u0041")", R"("\u12")", R"("\u12G4")",
        "\"식량 : 0 / 10\"", "\"言語\"", "\"\xF0\x9F\x98\x80\"", "\"\xC0\x80\"", "\"\xED\xA0\x80\"",
        "\"\xE0\x80\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\xC3\"", "\"\x80\"", "\"a\tb\"",
        std::string("\"a\0b\"", 5), "\"unterminated",
        // structure
        "[]", "{}", "[1,2,3]", R"({"a":1,"b":[true,false,null]})", R"({"a":1,"a":2})", " \t\r\n[ 1 , 2 ] \n",
        "[1,]", "[,1]", R"({"a":1,})", R"({"a" 1})", R"({a:1})", "[1 2]", "{\"a\":}", "[", "]", "", "   ",
        "tru", "nul", "falsey", "[1]]", "[1] x", "\xEF\xBB\xBF[1]", "// c\n[1]", "[1] // c",
        std::string(300, '[') + std::string(300, ']'), std::string(200, '[') + std::string(200, ']'),
    };
    for (const std::string& text : cases) ExpectAgreesWithNlohmann(text, "case " + json(text).dump(-1, ' ', false, json::error_handler_t::replace));
}

// Characters beyond ASCII and those a string stops at, at every place in a string and against
// its end, valid or not: the scanner takes plain text sixteen or eight bytes at a time, three-byte
// characters a word at a time and the rest one by one.
TEST(JsonParse, TextBeyondAsciiAnywhereInAStringMatchesNlohmann) {
    const std::string pieces[] = {
        "\xEA\xB0\x80",  // 가
        "\xED\x9E\xA3",  // 힣, led by ED
        "\xED\xA0\x80",  // a surrogate
        "\xE0\xA0\x80", "\xE0\x80\x80", "\xEF\xBF\xBF", "\xE3\x81\x82",  // E0 both ways, the last of EF, あ
        "\xEA\x30\x80", "\xEA\xB0\x30", "\xEA\xB0", "\xEA",              // broken
        "\xC3\xA9", "\xF0\x9F\x98\x80", "\xF4\x90\x80\x80", "\x80",         // two and four bytes
        "\x01", "\x1F", "\x7F", "\\n", "\\u0041", "\\", "\\x",                   // ASCII a string stops at
    };
    for (const std::string& piece : pieces) {
        for (size_t before = 0; before < 40; ++before) {
            for (const std::string& after : {std::string("\""), std::string(" x\""), std::string(""),
                                             piece + "\"", std::string("\xEA\xB0\x80\xEA\xB0\x80 ok\"")}) {
                const std::string text = "[\"" + std::string(before, 'a') + piece + after + ", \"" +
                                         std::string(before, 'b') + "\"]";
                ExpectAgreesWithNlohmann(text, "piece " + json(piece).dump(-1, ' ', false, json::error_handler_t::replace) +
                                                   " after " + std::to_string(before));
            }
            ExpectAgreesWithNlohmann("[\"" + std::string(before, 'a') + piece, "cut off after " + std::to_string(before));
        }
    }
}

// Many short decimals, the shape of every position and size in the content.
TEST(JsonParse, DecimalsConvertAsNlohmannConverts) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(rng() % 17);
        std::string text = rng() % 2 ? "-" : "";
        std::string all;
        for (int d = 0; d < digits; ++d) all += static_cast<char>('0' + rng() % 10);
        const size_t point = rng() % all.size();
        std::string whole = all.substr(0, point + 1);
        while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
        text += whole;
        if (point + 1 < all.size()) text += "." + all.substr(point + 1);
        if (rng() % 3 == 0) text += "e" + std::to_string(static_cast<int>(rng() % 60) - 30);
        ExpectAgreesWithNlohmann(text, text);
    }
}

// Random damage to real content: whatever nlohmann makes of a damaged text, so does the reader.
TEST(JsonParse, DamagedContentMatchesNlohmann) {
    std::vector<std::string> texts;
    for (const char* file : {"stattree.json", "web_pages.json", "Magics/1.json"})
        texts.push_back(ReadFile(std::filesystem::path(FL_SOURCE_DIR "/content") / file));
    const std::string alphabet = "{}[],:\"\\ 0123456789.-+eEtrufalsn\x80\xC3\xE2\x9F\n\t";
    std::mt19937 rng(20261224);
    for (int round = 0; round < 600; ++round) {
        std::string text = texts[static_cast<size_t>(round) % texts.size()];
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = rng() % text.size();
            char c = alphabet[rng() % alphabet.size()];
            switch (rng() % 3) {
                case 0: text[at] = c; break;
                case 1: text.insert(at, 1, c); break;
                default: text.erase(at, 1); break;
            }
        }
        ExpectAgreesWithNlohmann(text, "round " + std::to_string(round));
    }
}

}  // namespace
