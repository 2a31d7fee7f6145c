/*
 * Runs the decode, encode and dump commands on in-memory streams and checks their exit status,
 * output and error text. Decode and Encode wrap one call each and return all three results as a
 * CliRun, so a test can compare them or feed one command's output to the other. Golden files serve
 * as the outside reference for the stored form. Only the dump reads a whole store, so only its
 * tests use the player store fixture.
 */
#include "player/records_cli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/kv_store.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"
#include "player_store_fixture.h"

namespace {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Output and errors go to separate streams, so a test can require that a failed run printed
// nothing on the first.
CliRun Decode(const std::string& cls, const std::string& in) {
    std::istringstream input(in);
    std::ostringstream out, err;
    int status = RecordsDecode(cls, input, out, err);
    return {status, out.str(), err.str()};
}

CliRun Encode(const std::string& cls, const std::string& in) {
    std::istringstream input(in);
    std::ostringstream out, err;
    int status = RecordsEncode(cls, input, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace

TEST(RecordsCli, DecodesStoredValuesToRecordJson) {
    struct Case {
        const char* cls;
        const char* golden;
        const char* json;
    };
    // Each class name is paired with a golden file and the exact JSON expected for it. Field order
    // counts, because the texts are compared whole.
    const Case cases[] = {
        {"UserBattleDataBase", "battle-example",
         R"({"placeList":[[{"position":{"x":1.25,"y":1.25},"idx":3}],[],[]],"curSelectPlaceListNum":0,"highestStage":1,"lateSelectStageNum":1,"statTreeList":[[1,2],[7,0]],"rewardedStageNums":[1]})"},
        {"UserInfoDataBase", "info-default",
         R"({"soundBgmOn":true,"soundEffectOn":true,"tutorialClear":false,"languageSelectClear":false,"language":23})"},
        {"VersionChecker", "version-default", R"({"_version":"1.0.0","updateVersions":[]})"},
    };
    for (const Case& c : cases) {
        // Golden strips the final newline, so one is put back here; the command has to accept
        // input that ends in a line break.
        CliRun d = Decode(c.cls, Golden(c.golden, ".b64") + "\n");
        EXPECT_EQ(d.status, 0) << d.err;
        EXPECT_EQ(d.out, std::string(c.json) + "\n");
        // And back: the same Base64 text the real serializer stored.
        CliRun e = Encode(c.cls, c.json);
        EXPECT_EQ(e.status, 0) << e.err;
        EXPECT_EQ(e.out, Golden(c.golden, ".b64") + "\n") << c.golden;
    }
}

// Encodes the JSON and decodes the result, which must be the same text again, so a number that
// came back in another spelling would fail even if its value were equal.
TEST(RecordsCli, FloatsRoundTripInTheirShortestForm) {
    // Includes negative zero, the smallest and the largest subnormal float, the largest finite
    // one, and 16777216, which is 2 to the 24th and is printed without point or exponent. NaN and
    // -Infinity are quoted because JSON has no numbers for them.
    const char* json =
        R"({"placeList":[[{"position":{"x":0.1,"y":-0.0},"idx":1},{"position":{"x":1e-07,"y":3.4028235e+38},"idx":2},)"
        R"({"position":{"x":1e-45,"y":1.1754942e-38},"idx":3},{"position":{"x":"NaN","y":"-Infinity"},"idx":4},)"
        R"({"position":{"x":16777216,"y":0.33333334},"idx":5}],[],[]],"curSelectPlaceListNum":0,"highestStage":1,)"
        R"("lateSelectStageNum":1,"statTreeList":[],"rewardedStageNums":[1]})";
    CliRun e = Encode("UserBattleDataBase", json);
    ASSERT_EQ(e.status, 0) << e.err;
    CliRun d = Decode("UserBattleDataBase", e.out);
    EXPECT_EQ(d.out, std::string(json) + "\n");
}

TEST(RecordsCli, BadInputIsAClearErrorAndExitOne) {
    std::string battle = Golden("battle-default", ".b64");
    struct Case {
        const char* what;
        CliRun run;
        const char* error;
    };
    // The commands run while this table is being filled; the loop below only examines the results.
    // The numeric cases sit just past a limit: 2147483648 is one more than a 32-bit integer holds,
    // and 1e39 is above the largest float, about 3.4e38. Position 4 in the Base64 case counts from
    // 0.
    const Case cases[] = {
        {"unknown class", Decode("UserSettings", battle), "unknown record class \"UserSettings\""},
        {"no input", Decode("VersionChecker", "  \n"), "no Base64 text"},
        {"not Base64", Decode("VersionChecker", "AAAA*AAA"), "'*' at position 4 is not a Base64 character"},
        {"truncated", Decode("UserBattleDataBase", battle.substr(0, 1000)), "the message ends early"},
        {"wrong class", Decode("UserInfoDataBase", battle), "expected an object of class UserInfoDataBase"},
        {"not JSON", Encode("UserInfoDataBase", "{\"soundBgmOn\":"), "the input is not a UserInfoDataBase record"},
        {"unknown field", Encode("UserInfoDataBase", R"({"sound":true})"), "unknown field \"sound\""},
        {"wrong type", Encode("UserInfoDataBase", R"({"language":"ko"})"), "language: expected an integer"},
        {"out of range", Encode("UserBattleDataBase", R"({"highestStage":2147483648})"), "does not fit a 32-bit integer"},
        {"two decks", Encode("UserBattleDataBase", R"({"placeList":[[],[]]})"), "placeList holds 2 decks, not 3"},
        {"duplicate key", Encode("UserBattleDataBase", R"({"statTreeList":[[1,2],[1,3]]})"), "the key 1 appears twice"},
        {"float too large", Encode("UserBattleDataBase", R"({"placeList":[[{"position":{"x":1e39}}],[],[]]})"), "too large for a float"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run.status, 1) << c.what;
        // A failed command must leave its output empty, so a caller never receives half a record.
        EXPECT_EQ(c.run.out, "") << c.what;
        // Looks for a part of the message, so the words around it can change without breaking the
        // test.
        EXPECT_NE(c.run.err.find(c.error), std::string::npos) << c.what << ": " << c.run.err;
    }
}

class RecordsDumpTest : public PlayerStoreTest {};

TEST_F(RecordsDumpTest, DumpsEveryRecordAndNamesTheUnreadableOnes) {
    store_.SetString("UserInfoDataBase", Golden("info-changed", ".b64"));
    store_.SetString("VersionChecker", Golden("version-default", ".b64"));
    std::ostringstream out, err;
    // No battle record is stored at this point. The dump leaves the missing class out and still
    // succeeds.
    EXPECT_EQ(RecordsDump(store_, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), std::string(R"({"UserInfoDataBase":)") + Golden("info-changed", ".json") +
                             R"(,"VersionChecker":{"_version":"1.0.0","updateVersions":[]}})" + "\n");

    store_.SetString("UserBattleDataBase", "bm90IGEgcmVjb3Jk");
    // Fresh streams, so the second dump can be compared with the first.
    std::ostringstream out2, err2;
    EXPECT_EQ(RecordsDump(store_, out2, err2), 1);
    EXPECT_NE(err2.str().find("the stored UserBattleDataBase cannot be read"), std::string::npos) << err2.str();
    // The unreadable record changes the status and is named among the errors, while the output
    // stays what it was: the two good records are still dumped and the bad one adds nothing.
    EXPECT_EQ(out2.str(), out.str());
}
