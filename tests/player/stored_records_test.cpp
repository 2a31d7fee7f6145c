/*
 * Checks the stored form of the player records from both ends. The first half works without a
 * store: it decodes golden values from a peer, compares them as JSON and as bytes, measures the
 * padding, and builds damaged messages to see which error comes back. The second half follows a
 * record on the fixture's key-value store, from Inst, which loads or creates it, through Save,
 * which updates the store in memory, to SaveUserDataAll, which also reaches the disk. Loaded
 * records are shared state, so tests that try several stored values call ForgetLoadedRecords
 * before each new one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/base64.h"
#include "engine/log.h"
#include "engine/nrbf.h"
#include "engine/nrbf_dotnet.h"
#include "player/data_base_root.h"
#include "player/record_json.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"
#include "player/version_checker.h"
#include "player_store_fixture.h"

namespace {

// Decodes a golden with our reader and compares it with the peer's own JSON of the record; when
// the record could have been built by our code, our writer must also give the peer's bytes.
template <class T>
void ExpectGolden(const std::string& name, bool sameBytes) {
    std::string stored = Golden(name, ".b64");
    T fromPeer = T::FromJson(record_json::Parse(Golden(name, ".json")));
    T decoded = T::FromStored(stored);
    EXPECT_EQ(decoded.ToJson(), fromPeer.ToJson()) << name;
    if (sameBytes) {
        EXPECT_EQ(decoded.ToStored(), stored) << name;
    }
}

std::vector<uint8_t> StoredBytes(const std::string& value) { return engine::Base64Decode(value); }

}  // namespace

TEST(StoredRecords, PeerGoldensDecodeToTheirRecords) {
    // Records whose lists grew only by adding are written back byte for byte; the others carry
    // spare capacity, or two equal strings that were distinct objects, which a record does not keep.
    struct Case {
        const char* name;
        bool sameBytes;
    };
    const Case battle[] = {{"battle-default", true},  {"battle-example", true}, {"battle-populated", true},
                           {"battle-odd-values", true}, {"battle-large", true},  {"battle-cleared", false},
                           {"battle-capacity", false}};
    const Case info[] = {{"info-default", true}, {"info-changed", true}, {"info-japanese", true}, {"info-unknown-language", true}};
    const Case version[] = {{"version-default", true}, {"version-old", true}, {"version-long-text", true},
                            {"version-shared-strings", false}};
    // An empty prefix selects the goldens that our writer can be held to. The other set names
    // different libraries, so its values are compared but sameBytes is forced to false whatever
    // the table says.
    for (const std::string prefix : {"", "other-program-"}) {
        bool ours = prefix.empty();
        for (const Case& c : battle) ExpectGolden<UserBattleDataBase>(prefix + c.name, ours && c.sameBytes);
        for (const Case& c : info) ExpectGolden<UserInfoDataBase>(prefix + c.name, ours && c.sameBytes);
        for (const Case& c : version) ExpectGolden<VersionChecker>(prefix + c.name, ours && c.sameBytes);
    }
}

TEST(StoredRecords, ARecordFromAnotherProgramKeepsItsValues) {
    // Two libraries, a namespaced enumeration and zero version numbers: only the values count.
    std::string stored = Golden("other-program-info-changed", ".b64");
    UserInfoDataBase r = UserInfoDataBase::FromStored(stored);
    EXPECT_FALSE(r.soundBgmOn);
    EXPECT_TRUE(r.tutorialClear);
    EXPECT_EQ(r.language, 10);
    EXPECT_EQ(UserInfoDataBase::FromStored(r.ToStored()), r);
}

TEST(StoredRecords, StoredValuesAreWholeBuffersWithAZeroTail) {
    UserBattleDataBase large;
    // The remainder deals 134 units to the first deck and 133 to each of the others, enough to
    // push the value past the 4096 bytes a default record takes.
    for (int i = 0; i < 400; ++i) large.placeList[static_cast<size_t>(i % 3)].push_back({i, {i * 0.5f, 1.5f}});
    struct Case {
        const char* what;
        std::string stored;
        // A messageSize of 0 means the exact sizes are not pinned; such a case must then be larger
        // than 4096 bytes, which shows that the buffer grew.
        size_t messageSize;
        size_t storedSize;
    };
    // The sizes of the defaults are the real serializer's for a library named like ours.
    const Case cases[] = {
        {"default settings", UserInfoDataBase().ToStored(), 260, 512},
        {"default version", VersionChecker().ToStored(), 472, 512},
        {"default battle", UserBattleDataBase().ToStored(), 2568, 4096},
        {"large battle", large.ToStored(), 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = StoredBytes(c.stored);
        // Read reports where the message ends inside the buffer, which is how padding can be told
        // from content. For the default settings that is 260 of 512 bytes, leaving 252 that must
        // be zero.
        size_t size = engine::nrbf::Read(bytes).size;
        if (c.messageSize) {
            EXPECT_EQ(size, c.messageSize) << c.what;
            EXPECT_EQ(bytes.size(), c.storedSize) << c.what;
        }
        EXPECT_GT(bytes.size(), c.storedSize ? 0u : 4096u) << c.what;
        EXPECT_TRUE(std::has_single_bit(bytes.size()) && bytes.size() >= 256) << c.what;
        EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<long>(size), bytes.end(), [](uint8_t b) { return b == 0; })) << c.what;
    }
}

TEST(StoredRecords, ValuesOf256And512BytesLoad) {
    // The peer under a shorter library name: messages of 254 and 466 bytes, stored as 256 and 512.
    struct Case {
        const char* name;
        size_t messageSize;
        size_t storedSize;
    };
    for (const Case& c : {Case{"short-library-info-default", 254, 256}, Case{"short-library-version-default", 466, 512}}) {
        std::vector<uint8_t> bytes = StoredBytes(Golden(c.name, ".b64"));
        EXPECT_EQ(engine::nrbf::Read(bytes).size, c.messageSize) << c.name;
        EXPECT_EQ(bytes.size(), c.storedSize) << c.name;
    }
    EXPECT_EQ(UserInfoDataBase::FromStored(Golden("short-library-info-default", ".b64")), UserInfoDataBase());
    EXPECT_EQ(VersionChecker::FromStored(Golden("short-library-version-default", ".b64")), VersionChecker());
}

TEST(StoredRecords, BadValuesAreCleanErrors) {
    using engine::nrbf::FormatError;
    // Runs a decode and returns the text of the error it throws. Exceptions of another type are
    // not caught, so they fail the test, and "no error" matches none of the expected texts, so a
    // decode that succeeds fails it too.
    auto errorOf = [](auto decode) -> std::string {
        try {
            decode();
        } catch (const FormatError& e) {
            return e.what();
        } catch (const engine::Base64Error& e) {
            return e.what();
        }
        return "no error";
    };
    std::string battle = Golden("battle-populated", ".b64");
    std::string info = Golden("info-default", ".b64");

    // An updateVersions list that names one long string many times.
    engine::nrbf::Message amplified;
    {
        engine::nrbf::MessageBuilder b(amplified);
        engine::nrbf::Value text = b.String(std::string(5000, '9'));
        // The items are 20,000 copies of one string value of 5,000 digits. Expanded into separate
        // strings they would take 100 million characters, so the reader must refuse the list.
        std::vector<engine::nrbf::Value> items(20000, text);
        auto cls = b.Class("VersionChecker", "L", {{"_version", engine::nrbf::MemberType::String()},
                                                  {"updateVersions", engine::nrbf::ListOf(engine::nrbf::TypeName::String()).AsMember()}});
        amplified.root = &b.New(cls, {text, b.List(engine::nrbf::TypeName::String(), std::move(items))});
    }
    std::string amplifiedStored = user_data_detail::EncodeStored(amplified);

    // A deck list whose size claims more than its array holds, and a current deck out of range.
    auto patched = [](UserBattleDataBase r, auto change) {
        engine::nrbf::Message m = r.ToMessage();
        change(m);
        return user_data_detail::EncodeStored(m);
    };
    // Gives write access to a member of a built message. The pointer from Member is followed
    // without a check, so the name must be one the object has.
    auto member = [](const engine::nrbf::Object& o, const char* name) -> engine::nrbf::Value& {
        return const_cast<engine::nrbf::Value&>(*o.Member(name));
    };
    UserBattleDataBase withUnits;
    withUnits.placeList[0].push_back({3, {1, 1}});
    std::string oversized = patched(withUnits, [&](engine::nrbf::Message& m) {
        const auto& decks = *member(*m.root, "placeList").object;
        const auto& deck0 = *decks.Member("_items")->object->elements[0].second.object;
        // One unit sits in an array of four slots; a reader that took a size of 5 as given would
        // run one element past the end.
        member(deck0, "_size") = engine::nrbf::Value::Int32(5);
    });
    std::string swapped = patched(withUnits, [&](engine::nrbf::Message& m) {
        // The class description is copied before it is altered, so the original stays as it was.
        // Both the declared type and the value become Single, which keeps the message consistent
        // in itself: what fails is the record's demand for an Int32, not the parsing.
        auto cls = std::make_shared<engine::nrbf::ClassInfo>(*m.root->cls);
        cls->memberTypes[static_cast<size_t>(cls->IndexOf("highestStage"))] =
            engine::nrbf::MemberType::Primitive(engine::nrbf::PrimitiveType::Single);
        const_cast<engine::nrbf::Object*>(m.root)->cls = cls;
        member(*m.root, "highestStage") = engine::nrbf::Value::Single(1);
    });

    struct Case {
        const char* name;
        std::function<void()> decode;
        const char* error;
    };
    // The cases fail at successive layers: the Base64 text, the binary message, then the class,
    // size and type of what it holds. Cutting at 400 characters keeps whole groups of four, so the
    // text still decodes, to 300 bytes, and it is the message that ends early.
    const Case cases[] = {
        {"not Base64", [] { UserInfoDataBase::FromStored("not-base64!!"); }, "'-' at position 3 is not a Base64 character"},
        {"truncated", [&] { UserBattleDataBase::FromStored(battle.substr(0, 400)); }, "ends early"},
        {"wrong root", [&] { UserBattleDataBase::FromStored(info); },
         "expected an object of class UserBattleDataBase, found one of class UserInfoDataBase"},
        {"oversized count", [&] { UserBattleDataBase::FromStored(oversized); }, "the list's size 5 does not fit its array of 4"},
        {"wrong member type", [&] { UserBattleDataBase::FromStored(swapped); }, "highestStage: expected Int32, found Single"},
        {"amplified", [&] { VersionChecker::FromStored(amplifiedStored); }, "more often than its size can justify"},
    };
    for (const Case& c : cases) {
        std::string error = errorOf(c.decode);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

class RecordStoreTest : public PlayerStoreTest {};

TEST_F(RecordStoreTest, FirstUseCreatesTheDefaultsAndWritesThemAtOnce) {
    EXPECT_FALSE(store_.HasKey("UserBattleDataBase"));
    UserBattleDataBase& first = UserBattleDataBase::Inst();
    EXPECT_EQ(first, UserBattleDataBase());
    ASSERT_TRUE(store_.HasKey("UserBattleDataBase"));
    EXPECT_EQ(UserBattleDataBase::FromStored(store_.GetString("UserBattleDataBase")), UserBattleDataBase());
    // The second read is the same record and does not look at the store again.
    store_.SetString("UserBattleDataBase", "changed behind its back");
    EXPECT_EQ(&UserBattleDataBase::Inst(), &first);
    EXPECT_EQ(DataBaseRoot::userDataBaseList.size(), 1u);
}

TEST_F(RecordStoreTest, ASavedRecordIsInMemoryButNotOnDiskUntilSaveAll) {
    UserBattleDataBase& r = UserBattleDataBase::Inst();
    // Puts the defaults on disk first, so the check before SaveUserDataAll finds an entry there
    // with stage 1 instead of none.
    store_.Flush();
    r.highestStage = 9;
    r.Save();
    EXPECT_EQ(UserBattleDataBase::FromStored(store_.GetString("UserBattleDataBase")).highestStage, 9);
    EXPECT_EQ(UserBattleDataBase::FromStored(OnDisk("UserBattleDataBase")).highestStage, 1);
    DataBaseRoot::SaveUserDataAll();
    EXPECT_EQ(UserBattleDataBase::FromStored(OnDisk("UserBattleDataBase")).highestStage, 9);
}

TEST_F(RecordStoreTest, SaveAllWithOnlyTheSettingsLoadedWritesOnlyThem) {
    DataBaseRoot::LoadUserData();
    DataBaseRoot::SaveUserDataAll();
    // A second store opened on the same directory sees what was written to disk, not what store_
    // holds in memory. The battle record was not requested, so it must not appear.
    engine::KvStore disk(dir_.string());
    EXPECT_EQ(disk.Keys(), std::vector<std::string>{"UserInfoDataBase"});
}

TEST_F(RecordStoreTest, TheSettingsLoadedLastAreWhatSaveAllKeeps) {
    DataBaseRoot::LoadUserData();
    UserInfoDataBase& older = UserInfoDataBase::Inst();
    older.language = 10;
    older.Save();  // a language change saves, then the main screen loads the settings again
    DataBaseRoot::LoadUserData();
    UserInfoDataBase& newer = UserInfoDataBase::Inst();
    EXPECT_NE(&newer, &older);
    EXPECT_EQ(newer.language, 10);
    ASSERT_EQ(DataBaseRoot::userDataBaseList.size(), 2u);
    EXPECT_EQ(DataBaseRoot::userDataBaseList[0].get(), &older);
    EXPECT_EQ(DataBaseRoot::userDataBaseList[1].get(), &newer);

    // Both copies are written, in loading order: the newest wins.
    older.soundBgmOn = false;
    newer.tutorialClear = true;
    DataBaseRoot::SaveUserDataAll();
    UserInfoDataBase onDisk = UserInfoDataBase::FromStored(OnDisk("UserInfoDataBase"));
    EXPECT_TRUE(onDisk.soundBgmOn);
    EXPECT_TRUE(onDisk.tutorialClear);
    EXPECT_EQ(onDisk.language, 10);
}

TEST_F(RecordStoreTest, AnUnreadableEntryIsKeptAndTheRecordStartsFromItsDefaults) {
    std::string wrongClass = Golden("info-changed", ".b64");
    // One bit of the root's member count flipped: it now claims millions of members.
    std::vector<uint8_t> bytes = engine::Base64Decode(Golden("battle-populated", ".b64"));
    std::string name = "UserBattleDataBase";
    // The member count follows the class name as four bytes, lowest first. Flipping 0x40 in the
    // third of them changes the count by 64 * 65536, or 4,194,304, while the Base64 text stays
    // valid.
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) - bytes.begin();
    bytes[static_cast<size_t>(at) + name.size() + 2] ^= 0x40;
    std::string flipped = engine::Base64Encode(bytes);
    // The three values fail at different points: the first is not Base64, the second decodes but
    // holds a broken message, and the third is a well-formed message of another class.
    for (const std::string& bad : {std::string("%%% not base64 %%%"), flipped, wrongClass}) {
        // Both the loaded records and the keys are cleared; otherwise Inst would return the record
        // of the previous round, and the copy it kept would upset the count of two keys.
        DataBaseRoot::ForgetLoadedRecords();
        for (const std::string& key : store_.Keys()) store_.DeleteKey(key);
        store_.SetString("UserBattleDataBase", bad);
        store_.Flush();

        engine::Log::StartCapture();
        UserBattleDataBase& r = UserBattleDataBase::Inst();
        std::vector<std::string> log = engine::Log::StopCapture();

        EXPECT_EQ(r, UserBattleDataBase());
        std::vector<std::string> keys = store_.Keys();
        ASSERT_EQ(keys.size(), 2u);
        // One key is the live entry and the other the kept copy; which of them comes first is not
        // assumed.
        const std::string& kept = keys[0] == "UserBattleDataBase" ? keys[1] : keys[0];
        EXPECT_TRUE(std::regex_match(kept, std::regex(R"(UserBattleDataBase\.unreadable\.\d{8}T\d{6}Z)"))) << kept;
        EXPECT_EQ(store_.GetString(kept), bad);
        EXPECT_EQ(UserBattleDataBase::FromStored(store_.GetString("UserBattleDataBase")), UserBattleDataBase());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(kept), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("cannot be read ("), std::string::npos) << log[0];

        // Flushed together: the raw value reaches the disk with the defaults that replace it.
        DataBaseRoot::SaveUserDataAll();
        EXPECT_EQ(OnDisk(kept), bad);
    }
}

// A record with values the game cannot use, as another program or a damaged copy may hold it.
UserBattleDataBase Progress() {
    UserBattleDataBase r;
    r.highestStage = 9;
    r.lateSelectStageNum = 4;
    // The coordinates are multiples of a quarter, which a float holds exactly, so they compare
    // equal after a round trip.
    r.placeList[0] = {{3, {1.25f, 0.75f}}, {5, {0.25f, 2.25f}}};
    r.placeList[2] = {{1, {0.75f, 0.25f}}};
    r.statTreeList.Set(1, 2);
    r.rewardedStageNums = {1, 5, 9};
    return r;
}

TEST_F(RecordStoreTest, AWrongDeckIndexOrDeckCountIsMendedAndEverythingElseKept) {
    struct Case {
        const char* name;
        int32_t deckIndex;
        size_t decks;
        const char* logged;
    };
    const Case cases[] = {
        {"index 3", 3, 3, "curSelectPlaceListNum 3 is not the index of a deck and became 0"},
        {"index -1", -1, 3, "curSelectPlaceListNum -1 is not the index of a deck and became 0"},
        {"largest index", INT32_MAX, 3, "curSelectPlaceListNum 2147483647"},
        {"two decks", 1, 2, "placeList held 2 decks and now holds 3"},
        {"five decks", 2, 5, "placeList held 5 decks and now holds 3"},
    };
    for (const Case& c : cases) {
        DataBaseRoot::ForgetLoadedRecords();
        for (const std::string& key : store_.Keys()) store_.DeleteKey(key);
        UserBattleDataBase bad = Progress();
        bad.curSelectPlaceListNum = c.deckIndex;
        // Going down to two decks drops the third with its unit; going up to five appends two
        // decks that hold unit 7, which the repair must cut off again.
        bad.placeList.resize(c.decks, {{7, {0.25f, 0.25f}}});
        std::string stored = bad.ToStored();
        store_.SetString("UserBattleDataBase", stored);

        engine::Log::StartCapture();
        UserBattleDataBase& r = UserBattleDataBase::Inst();
        std::vector<std::string> log = engine::Log::StopCapture();

        UserBattleDataBase expected = Progress();
        // Indexes 0 to 2 stand and others become 0. So 3, -1 and 2147483647 give 0, while the 1
        // and 2 of the deck count cases are kept.
        expected.curSelectPlaceListNum = c.deckIndex >= 0 && c.deckIndex < 3 ? c.deckIndex : 0;
        if (c.decks < 3) expected.placeList[2].clear();  // cut from the stored record, padded empty
        EXPECT_EQ(r.ToJson(), expected.ToJson()) << c.name;
        ASSERT_EQ(log.size(), 1u) << c.name;
        EXPECT_NE(log[0].find(c.logged), std::string::npos) << c.name << ": " << log[0];
        std::vector<std::string> keys = store_.Keys();
        ASSERT_EQ(keys.size(), 2u) << c.name;
        const std::string& kept = keys[0] == "UserBattleDataBase" ? keys[1] : keys[0];
        EXPECT_TRUE(std::regex_match(kept, std::regex(R"(UserBattleDataBase\.adjusted\.\d{8}T\d{6}Z)"))) << kept;
        EXPECT_EQ(store_.GetString(kept), stored) << c.name;
        EXPECT_NE(log[0].find(kept), std::string::npos) << log[0];
        // The mended record is what the store holds now.
        EXPECT_EQ(UserBattleDataBase::FromStored(store_.GetString("UserBattleDataBase")), expected) << c.name;
    }
}

TEST_F(RecordStoreTest, Base64WithLineBreaksAndSpacesLoadsAsItIs) {
    std::string stored = Progress().ToStored();
    std::string wrapped;
    for (size_t i = 0; i < stored.size(); i += 76) wrapped += stored.substr(i, 76) + "\r\n";
    std::string spaced = " " + stored.substr(0, 100) + " \t " + stored.substr(100) + "\n";
    for (const std::string& value : {wrapped, spaced}) {
        DataBaseRoot::ForgetLoadedRecords();
        for (const std::string& key : store_.Keys()) store_.DeleteKey(key);
        store_.SetString("UserBattleDataBase", value);
        engine::Log::StartCapture();
        EXPECT_EQ(UserBattleDataBase::Inst(), Progress());
        EXPECT_TRUE(engine::Log::StopCapture().empty());
        EXPECT_EQ(store_.Keys(), std::vector<std::string>{"UserBattleDataBase"});
        EXPECT_EQ(store_.GetString("UserBattleDataBase"), value) << "nothing to mend, nothing written";
    }
    // Anything else loose is still refused.
    EXPECT_THROW(UserBattleDataBase::FromStored(stored + "\v"), engine::Base64Error);
}

TEST_F(RecordStoreTest, TheGameStartsOverUnreadableSettings) {
    // A valid record of the wrong class sits under the settings key. Loading must return normally,
    // leaving default settings in use and two keys in the store: the new defaults and the kept
    // entry.
    store_.SetString("UserInfoDataBase", Golden("version-default", ".b64"));
    engine::Log::StartCapture();
    DataBaseRoot::LoadUserData();
    engine::Log::StopCapture();
    EXPECT_EQ(UserInfoDataBase::Inst(), UserInfoDataBase());
    EXPECT_EQ(store_.Keys().size(), 2u);
}
