#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/content_error.h"
#include "data/json_helper.h"
#include "data/json_record.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the document path makes of the text: the record written back, or nothing for a fault.
template <class T>
std::optional<std::string> ThroughDocument(const std::string& text) {
    try {
        return ToJsonText(ReadJsonDocument<T>(JsonDocument("test.json", text)));
    } catch (const ContentError&) {
        return std::nullopt;
    }
}

// The direct reading either gives up or gives exactly the document's record.
template <class T>
void ExpectAgrees(const std::string& text, const std::string& name, bool mustReadDirect = false) {
    T direct{};
    const bool read = ReadJsonDirect(text, direct);
    std::optional<std::string> reference = ThroughDocument<T>(text);
    if (mustReadDirect) {
        EXPECT_TRUE(read) << name;
    }
    if (!read) return;
    ASSERT_TRUE(reference.has_value()) << name << ": read directly what the document refuses";
    EXPECT_EQ(ToJsonText(direct), *reference) << name;
}

TEST(JsonDirect, ReadsTheShippedTablesAsTheDocumentDoes) {
    const std::string content = FL_SOURCE_DIR "/content/";
    ExpectAgrees<StageDataList>(ReadFile(content + "stages.json"), "stages", true);
    ExpectAgrees<StatTreeDataList>(ReadFile(content + "stattree.json"), "stattree", true);
    ExpectAgrees<JsonHelper::Wrapper<BaseUnitData>>(JsonHelper::WrapListText(ReadFile(content + "units.json")), "units", true);
    ExpectAgrees<JsonHelper::Wrapper<LocalizationsData>>(
        JsonHelper::WrapListText(ReadFile(content + "localization.json")), "localization", true);
    const std::string frozen = FL_SOURCE_DIR "/tests/fixtures/battles/content/";
    ExpectAgrees<StageDataList>(ReadFile(frozen + "stages.json"), "frozen stages", true);
}

// Each text: whether the direct reading may take it, and the document's verdict decides the rest.
TEST(JsonDirect, GivesUpWhereTheDocumentMightAnswerOtherwise) {
    struct Case {
        const char* text;
        bool direct;
    };
    const Case cases[] = {
        {R"({"x": 1, "y": -2.5})", true},
        {R"({"x": 1e2, "y": 0})", true},
        {R"({"x": -0, "y": 4294967296})", true},             // beyond int32, still a float
        {R"({"x": 12345678901234567890})", false},           // more digits than it reads itself
        {R"({"y": 1, "x": 2, "z": {"deep": [1, "two", null]}})", true},  // unknown member skipped
        {R"({"\u0078": 3})", true},                           // an escaped key names its field
        {R"({})", true},
        {R"({"x": 1, "x": 2})", false},                       // given twice
        {R"({"x": "1"})", false},
        {R"({"x": null})", false},
        {R"({"x": 1e39})", false},                            // beyond float
        {R"({"x": 1, "z": [1,]})", false},                    // malformed where nobody reads
        {R"({"x": 1} x)", false},
        {R"([1, 2])", false},
    };
    for (const Case& c : cases) {
        CustomVector2 v{};
        EXPECT_EQ(ReadJsonDirect(c.text, v), c.direct) << c.text;
        ExpectAgrees<CustomVector2>(c.text, c.text);
    }
    const Case stages[] = {
        {R"({"lists": [{"idx": 1, "placeLevel": 5, "enemyDatas": [{"idx": 2, "position": {"x": 1, "y": 2}}]}]})", true},
        {R"({"lists": [{"idx": 1.0}]})", false},  // an integer field given a float
        {R"({"lists": [{"idx": 2147483648}]})", false},
        {R"({"lists": [{"idx": -2147483648}]})", true},
        {R"({"lists": [{"idx": -2147483649}]})", false},
        {R"({"lists": [{"idx": 1, "enemyDatas": [{"position": {"x": 1}, "position": {"y": 2}}]}]})", false},
        {R"({"lists": {"idx": 1}})", false},
        // keys in the declared order, out of it, escaped, unknown between, given again after
        {R"({"lists": [{"idx": 1, "placeLevel": 5, "enemyDatas": []}, {"idx": 2}]})", true},
        {R"({"lists": [{"placeLevel": 3, "idx": 2}]})", true},
        {R"({"lists": [{"\u0069dx": 4, "placeLevel": 6}]})", true},
        {R"({"lists": [{"idx": 1, "extra": [1, {"a": null}], "placeLevel": 7}]})", true},
        {R"({"lists": [{"idxx": 1, "id": 2, "idx\"": 3, "Idx": 4}]})", true},
        {R"({"lists": [{"idx": 1, "placeLevel": 5, "idx": 2}]})", false},
        {R"({"lists": [{"idx": 1, "placeLevel": 5, "enemyDatas": [], "placeLevel": 5}]})", false},
        {R"({"lists": [{"idx": 1,}]})", false},
        {R"({"lists": [{"idx": 1 "placeLevel": 5}]})", false},
        {"{ \"lists\" :\n\t[ { \"idx\" : 1 ,\r\n   \"placeLevel\"\t: 5 } ]\n}\n", true},
        // numbers read inline and those left to the full reading
        {R"({"lists": [{"enemyDatas": [{"position": {"x": -0.0, "y": 0.1234567890123456}}]}]})", true},
        {R"({"lists": [{"enemyDatas": [{"position": {"x": 1E2, "y": -12.5e-1}, "idx": -0}]}]})", true},
        {R"({"lists": [{"enemyDatas": [{"position": {"x": 123456789012345, "y": 1234567890123456}}]}]})", true},
        {R"({"lists": [{"enemyDatas": [{"position": {"x": 1.}}]}]})", false},
        {R"({"lists": [{"enemyDatas": [{"position": {"x": -}}]}]})", false},
        {R"({"lists": [{"idx": 01}]})", false},
    };
    for (const Case& c : stages) {
        StageDataList list;
        EXPECT_EQ(ReadJsonDirect(c.text, list), c.direct) << c.text;
        ExpectAgrees<StageDataList>(c.text, c.text);
    }
}

// Numbers as the readers take them inline (short integers and decimals) and as they leave them
// to the full reading: the same values, and the same refusals, as the document's.
TEST(JsonDirect, NumbersReadAsTheDocumentReadsThem) {
    const char* numbers[] = {"0", "-0", "7", "-7", "123456789", "-123456789", "1234567890", "2147483647", "2147483648",
                             "-2147483648", "-2147483649", "0.5", "-0.5", "1.25", "0.0", "-0.0", "0.05", "10.0",
                             "123456789012345", "1234567890123456", "12345678901234.5", "0.1234567890123456",
                             "99999999999999.99", "1e2", "1E-2", "-1.5e+3", "00", "01", "-01", "1.", ".5", "-", "--1",
                             "+1", "1.5.5", "1e", "0x1", "3.4028235e38", "3.5e38", "1 2"};
    for (const char* n : numbers) {
        for (const std::string& text : {std::string(R"({"x": )") + n + R"(, "y": 1})",
                                        std::string(R"({"y": 1, "x": )") + n + "}",
                                        std::string(R"({"lists": [{"idx": )") + n + R"(, "placeLevel": 2}]})",
                                        std::string(R"({"lists": [{"placeLevel": 2, "idx": )") + n + "}]}"}) {
            if (text[2] == 'l') {
                ExpectAgrees<StageDataList>(text, text);
            } else {
                ExpectAgrees<CustomVector2>(text, text);
            }
        }
    }
    // The usual ones are read directly.
    for (const char* n : {"0", "-0", "7", "-123456789", "2147483647", "-2147483648"}) {
        StageDataList list;
        EXPECT_TRUE(ReadJsonDirect(std::string(R"({"lists": [{"idx": )") + n + "}]}", list)) << n;
    }
    for (const char* n : {"0", "-0.0", "0.25", "1.75", "-12.5", "123456789012345"}) {
        CustomVector2 v;
        EXPECT_TRUE(ReadJsonDirect(std::string(R"({"x": )") + n + "}", v)) << n;
    }
}

// Random damage to a real table: the direct reading never takes what the document would not,
// and what it takes reads the same.
TEST(JsonDirect, DamagedTablesAgreeWithTheDocument) {
    const std::string stattree = ReadFile(FL_SOURCE_DIR "/content/stattree.json");
    const std::string alphabet = "{}[],:\"\\ 0123456789.-+eE\n";
    std::mt19937 rng(1224);
    for (int round = 0; round < 400; ++round) {
        std::string text = stattree;
        for (int e = 0; e < 1 + static_cast<int>(rng() % 2); ++e) {
            size_t at = rng() % text.size();
            char c = alphabet[rng() % alphabet.size()];
            if (rng() % 2) text[at] = c;
            else text.insert(at, 1, c);
        }
        ExpectAgrees<StatTreeDataList>(text, "round " + std::to_string(round));
    }
}

}  // namespace
