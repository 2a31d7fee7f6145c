/*
 * Checks how content text becomes records and back, and how a faulty text is reported. Texts go
 * through JsonHelper::FromJson or one of the Parse functions, and a fault comes back as a
 * ContentError whose file, line, column and problem are compared with a table of cases. The
 * wrapper that FromJson puts around a bare array must leave no trace in those places or messages.
 * The last test depends on the order of its reads, because it looks for records kept from one read
 * to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/json_document.h"
#include "data/json_helper.h"
#include "data/unit_template_data.h"

namespace {

// Runs `body`, expecting a ContentError, and returns it.
template <class F>
ContentError CatchContentError(F&& body) {
    // Only a ContentError is caught. Another exception type leaves this function and fails the
    // calling test, so a reader that lets a parser exception through is noticed.
    try {
        body();
    } catch (const ContentError& e) {
        return e;
    }
    // ADD_FAILURE marks the test as failed but lets it run on, and unlike the ASSERT macros it may
    // be used in a function that returns a value. The blank error below then makes the caller's
    // comparisons fail as well, instead of leaving it without an object.
    ADD_FAILURE() << "no ContentError thrown";
    return ContentError("", "");
}

// A faulty text, where its error points and what the problem says.
struct PlaceCase {
    const char* what;
    std::string text;
    // Line and column both count from 1, so a fault in the very first character is 1, 1.
    int line;
    int column;
    // Searched for inside the problem text, not compared with the whole of it, so a case can name
    // just the telling part.
    const char* expected;
};

}  // namespace

TEST(JsonHelper, WrapsTheBareArrayExactly) {
    // The array is put between {"Items": and } with its own blanks and line breaks kept. The
    // second case shows it: the leading space and the final newline both survive inside the
    // braces.
    EXPECT_EQ(JsonHelper::WrapListText("[{\"idx\":1}]"), "{\"Items\":[{\"idx\":1}]}");
    EXPECT_EQ(JsonHelper::WrapListText(" [ ]\n"), "{\"Items\": [ ]\n}");
}

TEST(JsonHelper, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    const std::string text = R"([
        {"idx": 7, "cost": 30, "grade": 2, "attackType": 1, "extraKey": {"deep": [1, 2]}},
        {"name": "궁수", "idx": 3, "Cost": 99},
        {}
    ])";
    // The flag true says the text is a bare array that has to be wrapped before reading; false
    // says it is already an object with an Items list.
    auto rows = JsonHelper::FromJson<BaseUnitData>(text, true, "units.json");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].idx, 7);
    EXPECT_EQ(rows[0].cost, 30);
    // Enums are stored as their number and count from 0, so 2 in the text is grade3. Reordering
    // the enumerators would change what existing tables mean.
    EXPECT_EQ(rows[0].grade, UnitGradeType::grade3);
    EXPECT_EQ(rows[0].attackType, UnitDistanceType::Distance);
    EXPECT_EQ(rows[0].name, "");
    EXPECT_EQ(rows[1].idx, 3);
    EXPECT_EQ(rows[1].name, "궁수");
    EXPECT_EQ(rows[1].cost, 0) << "keys match letter case exactly";
    EXPECT_EQ(rows[2].idx, 0);
    EXPECT_EQ(rows[2].availableHighestStage, 0);
}

TEST(JsonHelper, EmptyArrayGivesEmptyTable) {
    EXPECT_TRUE(JsonHelper::FromJson<BaseUnitData>("[]", true).empty());
    EXPECT_TRUE(JsonHelper::FromJson<LocalizationsData>(" [ ] ", true).empty());
    // An object without an Items key counts as a missing key like any other: the list keeps its
    // default, which is empty, and no error is raised.
    EXPECT_TRUE(JsonHelper::FromJson<LocalizationsData>("{}", false).empty());
}

TEST(JsonHelper, ToJsonIsTheCompactWrapperInDeclaredOrderAndReadsBack) {
    LocalizationsData row;
    row.idx = 2;
    row.uid = "식량";
    row.KR = "식량";
    row.EN = "Provisions";
    row.JP = "食糧";
    std::string text = JsonHelper::ToJson(std::vector<LocalizationsData>{row});
    EXPECT_EQ(text, R"({"Items":[{"idx":2,"uid":"식량","KR":"식량","EN":"Provisions","JP":"食糧"}]})");
    // ToJson has already written the Items wrapper, hence false here. With true the object would
    // be wrapped a second time, and Items would hold an object where an array is expected.
    auto back = JsonHelper::FromJson<LocalizationsData>(text, false);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].EN, "Provisions");
    EXPECT_EQ(back[0].JP, "食糧");
}

TEST(JsonHelper, StageListRoundTripsWithShortestFloats) {
    StageDataList list;
    StageData stage;
    stage.idx = 1;
    stage.placeLevel = 6;
    // 0.25 has an exact binary form but 0.1 has not: 0.1f widened to a double prints as
    // 0.10000000149011612. The text must hold the shortest digits that still read back as the same
    // float, so 0.1 is written, and the exact comparison of y further down proves nothing was
    // lost.
    stage.enemyDatas.push_back({3, CustomVector2(0.25f, 0.1f)});
    list.lists.push_back(stage);
    std::string text = ToJson(list);
    EXPECT_EQ(text, R"({"lists":[{"idx":1,"placeLevel":6,"enemyDatas":[{"idx":3,"position":{"x":0.25,"y":0.1}}]}]})");
    StageDataList back = ParseStageDataList(text, "stages.json");
    ASSERT_EQ(back.lists.size(), 1u);
    ASSERT_EQ(back.lists[0].enemyDatas.size(), 1u);
    EXPECT_EQ(back.lists[0].enemyDatas[0].position.y, 0.1f);
    EXPECT_EQ(back.lists[0].placeLevel, 6);
}

// Places are those of the text as given, not of the wrapped text; columns count characters.
TEST(JsonHelper, MalformedTextNamesFileLineAndColumn) {
    // The place is where the parser had to stop, which may lie after the start of the faulty word:
    // in [{"idx": tru}] the literal begins at column 10, but the } that breaks it is at 13. A text
    // that ends too early points one past its last character, so the 11 characters of the
    // unterminated array give column 12. In the Korean case the second key is at column 16;
    // counting UTF-8 bytes would give 20, since each of the two syllables takes three.
    const PlaceCase cases[] = {
        {"trailing comma", "[\n  {\"idx\": 1},\n  {\"idx\": 2},\n]", 4, 1, "unexpected ']'"},
        {"missing colon", "[{\"idx\" 1}]", 1, 9, "expected ':'"},
        {"Korean before the error", "[{\"name\": \"검사\" \"idx\": 1}]", 1, 16, "expected '}'"},
        {"unterminated array", "[{\"idx\": 1}", 1, 12, "unexpected end of input"},
        {"empty text", "", 1, 1, "expected '[', '{', or a literal"},
        {"text after the array", "[]\n]", 2, 1, "unexpected ']'"},
        {"bad literal", "[{\"idx\": tru}]", 1, 13, "invalid literal"},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        ContentError e = CatchContentError([&] { JsonHelper::FromJson<BaseUnitData>(c.text, true, "content/units.json"); });
        EXPECT_EQ(e.file(), "content/units.json");
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(e.column(), c.column);
        EXPECT_NE(e.problem().find(c.expected), std::string::npos) << e.what();
        EXPECT_EQ(e.problem().find("Items"), std::string::npos) << "the wrapping never shows: " << e.what();
        // rfind with start position 0 can match only at the beginning, so a result of 0 means that
        // what() starts with file:line:column and then the kind of fault.
        EXPECT_EQ(std::string(e.what()).rfind("content/units.json:" + std::to_string(c.line) + ":" +
                                                  std::to_string(c.column) + ": malformed JSON",
                                              0),
                  0u)
            << e.what();
    }
}

// The parser refuses a number beyond a double without saying where it is; every content reader
// still names the file, line and column, and strings that look like such numbers are not it.
TEST(JsonHelper, NumberBeyondADoubleNamesItsPlaceInEveryReader) {
    struct Case {
        const char* what;
        // Gives readers with different record types one signature, so a single table can run them
        // all. The lambdas below drop the records and fix the file name, since only the error
        // matters here.
        std::function<void(const std::string&)> read;
        std::string text;
        int line;
        int column;
        std::string problem;
    };
    auto roster = [](const std::string& t) { JsonHelper::FromJson<BaseUnitData>(t, true, "table.json"); };
    auto texts = [](const std::string& t) { JsonHelper::FromJson<LocalizationsData>(t, true, "table.json"); };
    auto stages = [](const std::string& t) { ParseStageDataList(t, "table.json"); };
    auto statTree = [](const std::string& t) { ParseStatTreeDataList(t, "table.json"); };
    auto templates = [](const std::string& t) { ParseUnitTemplates(t, "table.json"); };
    // A double ends near 1.8e308, so 1e400, 2E+309 and an integer of 400 digits are all beyond it.
    // The place is the first character of the number, its minus sign included: -1e400 is reported
    // at column 26, although the string "1e999" at column 10 comes earlier and must be passed
    // over. Short numbers are quoted as written, long ones are cut and end in three dots. In the
    // fuzzed text the number is reported ahead of the garbage that follows it.
    const Case cases[] = {
        {"exponent", roster, "[{\"idx\": 1,\n \"cost\": 1e400}]", 2, 10, "the number 1e400 is too large to read"},
        {"negative, after a string holding one", texts, R"([{"uid": "1e999", "idx": -1e400}])", 1, 26,
         "the number -1e400 is too large to read"},
        {"four hundred digits", stages, "{\"lists\": [{\"idx\": " + std::string(400, '9') + "}]}", 1, 20,
         "the number 999999999999999999999999... is too large to read"},
        {"found by fuzzing", statTree,
         "555555555555555555555555555555555500000000000000000000E00000000004655533557724701924statType\"5555555555555\x05",
         1, 1, "the number 555555555555555555555555... is too large to read"},
        {"nested in a template", templates, "[{\"idx\": 1, \"size\": {\"x\": 2E+309, \"y\": 1}}]", 1, 27,
         "the number 2E+309 is too large to read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentError e = CatchContentError([&] { c.read(c.text); });
        EXPECT_EQ(e.file(), "table.json");
        EXPECT_EQ(e.line(), c.line) << e.what();
        EXPECT_EQ(e.column(), c.column) << e.what();
        EXPECT_EQ(e.problem(), c.problem);
    }
    // Only what a double cannot hold: its largest value and a number too small to tell from 0 read.
    EXPECT_NO_THROW(JsonDocument("table.json", "[1.7976931348623157e308, -1e-400]"));
}

// The parser echoes the token it stopped in, which can be the rest of the file; the problem leaves
// the echo out without the stack or the time growing with its length.
TEST(JsonHelper, ALongTokenInMalformedTextGivesAShortProblem) {
    const std::string run(100'000, '\t');
    const std::string letters(100'000, 'a');
    // The parser stops in three different states: at a stray + after a long run of blanks, at a
    // raw control character inside a string, and at the end of input with a string still open. In
    // each the text is over 100,000 characters long, so any echo of it would show in the length of
    // the problem.
    const struct {
        const char* what;
        std::string text;
        const char* expected;
    } cases[] = {
        {"a run of tabs, as fuzzing found it", "[{\"idx\": 1, \"name\": 6" + run + "+6name}]", "malformed JSON: syntax error"},
        {"control character after a long string", "[{\"name\": \"" + letters + "\x01\"}]", "control character U+0001"},
        {"string still open at the end", "[{\"name\": \"" + letters, "malformed JSON: syntax error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentError e = CatchContentError([&] { JsonHelper::FromJson<BaseUnitData>(c.text, true, "units.json"); });
        EXPECT_NE(e.problem().find(c.expected), std::string::npos) << e.problem().substr(0, 300);
        // The limit is far below the length of the input, so a partly removed echo fails too. The
        // failure output is cut to 300 characters to keep such a failure readable.
        EXPECT_LT(e.problem().size(), 200u) << e.problem().substr(0, 300);
        EXPECT_EQ(e.problem().find("last read"), std::string::npos) << e.problem().substr(0, 300);
    }
}

TEST(JsonHelper, ValueOfWrongTypeNamesRecordAndKey) {
    const PlaceCase cases[] = {
        {"string for an integer", "[\n  {\"idx\": 1},\n  {\"idx\": 2, \"cost\": \"30\"}\n]", 3, 22,
         "at [1].cost: expected an integer, found a string"},
        {"fraction for an integer", "[{\"power\": 1.5}]", 1, 12, "at [0].power: expected an integer, found the number 1.5"},
        {"beyond 32 bits", "[{\"vitality\": 4294967296}]", 1, 15, "at [0].vitality: expected a 32-bit integer"},
        {"number for a text", "[{\"name\": 12}]", 1, 11, "at [0].name: expected a string, found the number 12"},
        {"record that is not an object", "[{\"idx\": 1}, 5]", 1, 14, "at [1]: expected an object"},
        {"object instead of the array", "{\"idx\": 1}", 1, 1, "expected an array, found an object"},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        ContentError e = CatchContentError([&] { JsonHelper::FromJson<BaseUnitData>(c.text, true, "units.json"); });
        EXPECT_EQ(e.line(), c.line) << e.what();
        EXPECT_EQ(e.column(), c.column) << e.what();
        EXPECT_NE(e.problem().find(c.expected), std::string::npos) << e.what();
    }
}

TEST(JsonHelper, NestedPlacesInStageList) {
    const std::string text = R"({"lists": [
  {"idx": 1, "enemyDatas": [{"idx": 2, "position": {"x": 0.25, "y": "top"}}]}
]})";
    ContentError e = CatchContentError([&] { ParseStageDataList(text, "stages.json"); });
    EXPECT_EQ(e.line(), 2);
    // Column 69 is the opening quote of "top". The count starts afresh on the second line of the
    // raw string and includes its two leading blanks, so changing the indentation of that text
    // moves the expected column.
    EXPECT_EQ(e.column(), 69);
    EXPECT_EQ(e.problem(), "at lists[0].enemyDatas[0].position.y: expected a number, found a string");
}

// A stage list broken where its records are read in order of their fields: each fault names
// its place as the document does, whether the keys come in order or not.
TEST(JsonHelper, BrokenStageListsNameTheirPlace) {
    // The second line of this prefix is 45 characters long, so what a case appends starts at
    // column 46. For the first case, the 32 appended characters fill columns 46 to 77 and the
    // input ends at 78. Any edit here shifts the columns of the cases built on it.
    const std::string head = "{\"lists\": [\n  {\"idx\": 1, \"placeLevel\": 5, \"enemyDatas\": [";
    // Some cases pin down a rule besides the place. 5.0 is refused for an integer field because it
    // is written as a fraction, whatever its value. When a key is given twice the later value
    // counts: idx 1 is in range, yet the error is about the 0 at column 30.
    const struct {
        const char* what;
        std::string text;
        int line;
        int column;
        const char* problem;
    } cases[] = {
        {"truncated in a position", head + "{\"idx\": 2, \"position\": {\"x\": 0.2", 2, 78,
         "malformed JSON: syntax error while parsing object - unexpected end of input; expected '}'"},
        {"truncated after a key", head + "{\"idx\": 2, \"position\"", 2, 67,
         "malformed JSON: syntax error while parsing object separator - unexpected end of input; expected ':'"},
        {"truncated in a key", "{\"lists\": [{\"placeLev", 1, 22,
         "malformed JSON: syntax error while parsing object key - invalid string: missing closing quote; expected string literal"},
        {"text for a number", head + "{\"idx\": 2, \"position\": {\"x\": \"0.25\", \"y\": 1}}]}]}", 2, 75,
         "at lists[0].enemyDatas[0].position.x: expected a number, found a string"},
        {"text for a number, keys out of order", head + "{\"position\": {\"y\": 1, \"x\": \"0.25\"}, \"idx\": 2}]}]}", 2, 73,
         "at lists[0].enemyDatas[0].position.x: expected a number, found a string"},
        {"fraction for an integer", "{\"lists\": [{\"placeLevel\": 5.5}]}", 1, 27,
         "at lists[0].placeLevel: expected an integer, found the number 5.5"},
        {"fraction for an integer after a known key", "{\"lists\": [{\"idx\": 3, \"placeLevel\": 5.0}]}", 1, 37,
         "at lists[0].placeLevel: expected an integer, found the number 5.0"},
        {"a point without digits", head + "{\"idx\": 2, \"position\": {\"x\": 1., \"y\": 1}}]}]}", 2, 77,
         "malformed JSON: syntax error while parsing value - invalid number; expected digit after '.'"},
        {"a leading zero", head + "{\"idx\": 02}]}]}", 2, 54,
         "malformed JSON: syntax error while parsing object - unexpected number literal; expected '}'"},
        {"a second enemy without its comma", head + "{\"idx\": 2} {\"idx\": 3}]}]}", 2, 57,
         "malformed JSON: syntax error while parsing array - unexpected '{'; expected ']'"},
        {"out of range after a key given twice", "{\"lists\": [{\"idx\": 1, \"idx\": 0}]}", 1, 30,
         "at lists[0].idx: stage idx 0 is outside 1 to 10000"},
        {"too many digits", "{\"lists\": [{\"idx\": 1, \"placeLevel\": 12345678901234567}]}", 1, 37,
         "at lists[0].placeLevel: expected a 32-bit integer, found the number 12345678901234567"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentError e = CatchContentError([&] { ParseStageDataList(c.text, "stages.json"); });
        EXPECT_EQ(e.file(), "stages.json");
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(e.column(), c.column);
        // The whole problem is compared here, not a part of it, so the wording for a broken stage
        // list must stay the same down to the parser's own phrases.
        EXPECT_EQ(e.problem(), c.problem);
    }
}

// Content texts are parsed once per run and read again from what was kept: a text read a second
// time, after others, gives the same records; any change of the text or of its file name is
// parsed afresh; a faulty text fails every time, with its own place.
TEST(JsonHelper, ATextParsedAgainGivesTheSameRecordsAndChangesAreSeen) {
    struct Read {
        const char* source;
        std::string text;
        std::vector<int32_t> idxs;  // empty: fails
    };
    const std::string a = R"([{"idx": 1}, {"idx": 2}])";
    const std::string b = R"([{"idx": 7}])";
    // The order of the reads is the test. a.json comes back unchanged after b.json, then under the
    // same name with another text, then with just one blank added. The names c.json to f.json put
    // several other readings in between before bad.json and b.json are asked for again, so the
    // result must be right whether or not the earlier one is still kept.
    const Read reads[] = {
        {"a.json", a, {1, 2}}, {"b.json", b, {7}},         {"a.json", a, {1, 2}},
        {"a.json", b, {7}},    {"a.json", a + " ", {1, 2}}, {"bad.json", "[{\"idx\": }]", {}},
        {"c.json", a, {1, 2}}, {"d.json", a, {1, 2}},       {"e.json", a, {1, 2}},
        {"f.json", a, {1, 2}}, {"bad.json", "[{\"idx\": }]", {}}, {"b.json", b, {7}},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(std::string(r.source) + ": " + r.text);
        if (r.idxs.empty()) {
            ContentError e = CatchContentError([&] { JsonHelper::FromJson<BaseUnitData>(r.text, true, r.source); });
            EXPECT_NE(std::string(e.what()).find("bad.json:1:10"), std::string::npos) << e.what();
            continue;
        }
        std::vector<BaseUnitData> rows = JsonHelper::FromJson<BaseUnitData>(r.text, true, r.source);
        std::vector<int32_t> idxs;
        for (const BaseUnitData& row : rows) idxs.push_back(row.idx);
        EXPECT_EQ(idxs, r.idxs);
        // Without a copy of its own, this write would reach the kept records, and the second read
        // of a.json would give 99, 2 instead of 1, 2.
        rows.front().idx = 99;  // a caller's copy is its own
    }
    // The same text read as a wrapped object is another reading.
    EXPECT_EQ(JsonHelper::FromJson<BaseUnitData>(R"({"Items": [{"idx": 3}]})", false, "w.json").front().idx, 3);
}
