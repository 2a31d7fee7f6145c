/*
 * Holds the player's battle choices (decks, stages, stat options, rewarded stages) and converts
 * them to and from two forms. ToMessage and FromMessage handle the stored object graph, ToJson and
 * FromJson the text used by the command line. The two readers differ in temper: FromMessage mends
 * a wrong deck count or deck index and notes it in `adjusted`, while FromJson throws. Neither
 * checks stage numbers against the game's content; BoundToContent does that, and needs the tables
 * to be loaded.
 */
#include "player/user_battle_data_base.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/content_ranges.h"
#include "data/game_data_base.h"
#include "engine/nrbf_dotnet.h"
#include "player/record_json.h"

using namespace engine::nrbf;
using user_data_detail::kLibraryName;

namespace {

// The constructor makes this many decks, ClearPlaceUnitList keeps them and both readers enforce
// the count, so an index from 0 to 2 finds a deck.
constexpr size_t kDeckCount = 3;
// ToMessage writes these class names and FromMessage asks for them, so a changed spelling would no
// longer match records already stored.
constexpr const char* kUnitClass = "UserBattleDataBase+UnitPlaceData";
constexpr const char* kVectorClass = "CustomVector2";

}  // namespace

// Stage 1 is in the rewarded list from the start. Both readers begin with a record built here, so
// they have to clear the default decks before filling in their own.
UserBattleDataBase::UserBattleDataBase() : placeList(kDeckCount), rewardedStageNums{1} {}

void UserBattleDataBase::ClearStatTree() { statTreeList.Clear(); }

void UserBattleDataBase::SetStatTreeContent(int32_t idx, int32_t num) { statTreeList.Set(idx, num); }

// Asking for a row that is missing adds it with 0, so this getter can change the record, and the
// new row is written with the next save.
int32_t UserBattleDataBase::GetSelectedBonusStat(int32_t idx) {
    if (const int32_t* v = statTreeList.Find(idx)) return *v;
    statTreeList.Add(idx, 0);
    return 0;
}

void UserBattleDataBase::ClearPlaceUnitList() {
    // Only the units go; the decks themselves stay, so the selected index remains valid.
    for (auto& deck : placeList) deck.clear();
}

// Steps through the decks in a circle: 0, 1, 2, then 0 again.
void UserBattleDataBase::SetAddSelectPlaceDeckNum() {
    ++curSelectPlaceListNum;
    if (curSelectPlaceListNum >= static_cast<int32_t>(placeList.size())) curSelectPlaceListNum = 0;
}

// Gives the deck itself, not a copy, so edits through the reference change the record. An index
// outside the list throws std::out_of_range.
std::vector<UserBattleDataBase::UnitPlaceData>& UserBattleDataBase::GetCurPlaceDeck() {
    return placeList.at(static_cast<size_t>(curSelectPlaceListNum));
}

void UserBattleDataBase::SetLateSelectStageNum(int32_t num) { lateSelectStageNum = num; }

// The highest stage only rises: with 7 reached, setting 5 changes nothing.
void UserBattleDataBase::SetHighestStageNum(int32_t num) {
    if (num > highestStage) highestStage = num;
}

// Builds the graph from the inside out, since an object needs its members' values when it is made:
// position, unit, deck, list of decks, and the root last.
Message UserBattleDataBase::ToMessage() const {
    Message m;
    MessageBuilder b(m);
    auto int32 = MemberType::Primitive(PrimitiveType::Int32);
    auto single = MemberType::Primitive(PrimitiveType::Single);
    TypeName vector = TypeName::Class(kVectorClass, kLibraryName);
    TypeName unit = TypeName::Class(kUnitClass, kLibraryName);
    // The order of the members here is the order in which b.New takes the values below: x before
    // y, position before idx.
    auto vectorClass = b.Class(kVectorClass, kLibraryName, {{"x", single}, {"y", single}});
    auto unitClass = b.Class(kUnitClass, kLibraryName, {{"position", vector.AsMember()}, {"idx", int32}});

    std::vector<Value> decks;
    for (const auto& deck : placeList) {
        std::vector<Value> units;
        for (const UnitPlaceData& u : deck) {
            Object& position = b.New(vectorClass, {Value::Single(u.position.x), Value::Single(u.position.y)}, true);
            units.push_back(Value::Of(b.New(unitClass, {Value::Of(position), Value::Int32(u.idx)})));
        }
        decks.push_back(b.List(unit, std::move(units)));
    }
    Value decksValue = b.List(ListOf(unit), std::move(decks));
    std::vector<std::pair<int32_t, int32_t>> pairs(statTreeList.begin(), statTreeList.end());
    // The version and bucket count are written beside the pairs; FromMessage hands all three to
    // Restore to rebuild the dictionary.
    Value map = b.Int32Dictionary(static_cast<int32_t>(statTreeList.version()), statTreeList.bucketCount(), pairs);
    Value rewarded = b.Int32List(rewardedStageNums);

    // The type name of statTreeList is taken from the dictionary object just built, so `map` has
    // to exist before the root class is described.
    auto rootClass = b.Class(kClassName, kLibraryName,
                             {{"placeList", ListOf(ListOf(unit)).AsMember()},
                              {"curSelectPlaceListNum", int32},
                              {"highestStage", int32},
                              {"lateSelectStageNum", int32},
                              {"statTreeList", MemberType::SystemClass(map.object->cls->name)},
                              {"rewardedStageNums", ListOf(TypeName::Int32()).AsMember()}});
    // The values follow the member order of rootClass. Three neighbours are all Int32, so swapping
    // two of them would still fit the declared types and store the wrong numbers.
    m.root = &b.New(rootClass, {decksValue, Value::Int32(curSelectPlaceListNum), Value::Int32(highestStage),
                                Value::Int32(lateSelectStageNum), map, rewarded});
    return m;
}

// For callers that do not need the list of changes; the record is mended all the same.
UserBattleDataBase UserBattleDataBase::FromMessage(const Message& message) {
    Adjustments ignored;
    return FromMessage(message, ignored);
}

UserBattleDataBase UserBattleDataBase::FromMessage(const Message& message, Adjustments& adjusted) {
    // One budget for the whole record, sized from the message and shared by every list and
    // dictionary read below.
    ReadBudget budget(message.size);
    const Object& root = ReadClass(Value::Of(*message.root), kClassName, "the stored record");
    UserBattleDataBase r;
    // The default decks must go first, or the stored ones would be appended behind them.
    r.placeList.clear();
    auto decks = ReadListItems(ReadMember(root, "placeList", kClassName), "UserBattleDataBase.placeList", budget);
    for (size_t d = 0; d < decks.size(); ++d) {
        std::string deckWhat = fmt::format("UserBattleDataBase.placeList[{}]", d);
        auto& deck = r.placeList.emplace_back();
        for (const Value* unit : ReadListItems(*decks[d], deckWhat, budget)) {
            // The size before the push is the index of the unit being read, so an error names a
            // place such as "UserBattleDataBase.placeList[1][0].position.x".
            std::string what = fmt::format("{}[{}]", deckWhat, deck.size());
            const Object& u = ReadClass(*unit, kUnitClass, what);
            const Object& pos = ReadClass(ReadMember(u, "position", what), kVectorClass, what + ".position");
            UnitPlaceData data;
            data.position.x = ReadSingle(ReadMember(pos, "x", what), what + ".position.x");
            data.position.y = ReadSingle(ReadMember(pos, "y", what), what + ".position.y");
            data.idx = ReadInt32(ReadMember(u, "idx", what), what + ".idx");
            deck.push_back(data);
        }
    }
    // Five stored decks lose the last two, and two decks gain an empty third. The note is made
    // before the resize, while the old count is still there to report.
    if (r.placeList.size() != kDeckCount) {
        adjusted.push_back(fmt::format("placeList held {} decks and now holds {}", r.placeList.size(), kDeckCount));
        r.placeList.resize(kDeckCount);
    }
    r.curSelectPlaceListNum = ReadInt32(ReadMember(root, "curSelectPlaceListNum", kClassName), "UserBattleDataBase.curSelectPlaceListNum");
    // GetCurPlaceDeck would throw on such an index, so the first deck is selected instead.
    if (r.curSelectPlaceListNum < 0 || r.curSelectPlaceListNum >= static_cast<int32_t>(kDeckCount)) {
        adjusted.push_back(fmt::format("curSelectPlaceListNum {} is not the index of a deck and became 0", r.curSelectPlaceListNum));
        r.curSelectPlaceListNum = 0;
    }
    // Both stage numbers are taken as stored; BoundToContent limits them later.
    r.highestStage = ReadInt32(ReadMember(root, "highestStage", kClassName), "UserBattleDataBase.highestStage");
    r.lateSelectStageNum = ReadInt32(ReadMember(root, "lateSelectStageNum", kClassName), "UserBattleDataBase.lateSelectStageNum");
    auto map = ReadInt32Dictionary(ReadMember(root, "statTreeList", kClassName), "UserBattleDataBase.statTreeList", budget);
    r.statTreeList = engine::Dictionary<int32_t, int32_t>::Restore(static_cast<uint32_t>(map.version), map.hashSize, map.pairs);
    r.rewardedStageNums = ReadInt32List(ReadMember(root, "rewardedStageNums", kClassName), "UserBattleDataBase.rewardedStageNums", budget);
    return r;
}

// Holds the stages and deck lengths to what the loaded tables allow, adding a line to `adjusted`
// for each change. A record already within bounds is left untouched and adds none.
void UserBattleDataBase::BoundToContent(Adjustments& adjusted) {
    GameDataBase* db = GameDataBase::Inst();
    const int32_t last = db ? db->GetLastStageNum() : 0;
    if (last < 1) return;  // no tables yet: nothing to hold the values against
    if (highestStage < 1 || highestStage > last) {
        // With 50 as the last stage, 0 becomes 1 and 73 becomes 50.
        int32_t bounded = highestStage < 1 ? 1 : last;
        adjusted.push_back(fmt::format("highestStage {} became {} (stages 1 to {})", highestStage, bounded, last));
        highestStage = bounded;
    }
    // The next-stage button may select past the highest stage, so only the content bounds it.
    if (lateSelectStageNum < 1 || lateSelectStageNum > last) {
        int32_t bounded = lateSelectStageNum < 1 ? 1 : last;
        adjusted.push_back(fmt::format("lateSelectStageNum {} became {} (stages 1 to {})", lateSelectStageNum, bounded, last));
        lateSelectStageNum = bounded;
    }
    const size_t capacity = static_cast<size_t>(content_ranges::MaxDeckLength(db->statTreeDatas.get()));
    for (size_t d = 0; d < placeList.size(); ++d) {
        // Units past the capacity are dropped from the end: with room for 12, a deck of 15 keeps
        // indices 0 to 11. Shorter decks are not filled up.
        if (placeList[d].size() <= capacity) continue;
        // Decks are counted from 1 in this note, unlike the zero-based placeList[...] in the
        // reader's errors.
        adjusted.push_back(fmt::format("deck {} held {} units and keeps its first {}, as many as the widest area holds", d + 1,
                                       placeList[d].size(), capacity));
        placeList[d].resize(capacity);
    }
}

// Puts the text together piece by piece so that positions go through FloatText, which keeps single
// precision and turns NaN and infinities into strings that FromJson accepts.
std::string UserBattleDataBase::ToJson() const {
    std::string out = "{\"placeList\":[";
    for (size_t d = 0; d < placeList.size(); ++d) {
        if (d) out += ',';
        out += '[';
        for (size_t i = 0; i < placeList[d].size(); ++i) {
            const UnitPlaceData& u = placeList[d][i];
            if (i) out += ',';
            // Doubled braces are fmt's escape for a literal brace.
            out += fmt::format("{{\"position\":{{\"x\":{},\"y\":{}}},\"idx\":{}}}", record_json::FloatText(u.position.x),
                               record_json::FloatText(u.position.y), u.idx);
        }
        out += ']';
    }
    out += fmt::format("],\"curSelectPlaceListNum\":{},\"highestStage\":{},\"lateSelectStageNum\":{},\"statTreeList\":[",
                       curSelectPlaceListNum, highestStage, lateSelectStageNum);
    // The dictionary is walked without an index, so a flag decides where the comma goes. Rows 3
    // and 5 with options 1 and 2 come out as [3,1],[5,2].
    bool first = true;
    for (const auto& [k, v] : statTreeList) {
        out += fmt::format("{}[{},{}]", first ? "" : ",", k, v);
        first = false;
    }
    out += "],\"rewardedStageNums\":[";
    for (size_t i = 0; i < rewardedStageNums.size(); ++i) out += fmt::format("{}{}", i ? "," : "", rewardedStageNums[i]);
    out += "]}";
    return out;
}

// A field that is absent keeps its default, so an empty object gives a new record with three empty
// decks. A field that is present must be right in full, or JsonError names it.
UserBattleDataBase UserBattleDataBase::FromJson(const nlohmann::json& j) {
    using namespace record_json;
    ExpectObject(j, {"placeList", "curSelectPlaceListNum", "highestStage", "lateSelectStageNum", "statTreeList", "rewardedStageNums"},
                 kClassName);
    UserBattleDataBase r;
    if (const auto* decks = Field(j, "placeList")) {
        // Cleared only when the field is there; otherwise the constructor's decks stay and the
        // count check below is skipped.
        r.placeList.clear();
        for (const auto& deckJson : Array(*decks, "placeList")) {
            std::string deckWhat = fmt::format("placeList[{}]", r.placeList.size());
            auto& deck = r.placeList.emplace_back();
            for (const auto& u : Array(deckJson, deckWhat)) {
                std::string what = fmt::format("{}[{}]", deckWhat, deck.size());
                ExpectObject(u, {"position", "idx"}, what);
                // A unit may leave out its position, one coordinate or idx; whatever is missing
                // keeps the value a new UnitPlaceData has.
                UnitPlaceData data;
                if (const auto* pos = Field(u, "position")) {
                    ExpectObject(*pos, {"x", "y"}, what + ".position");
                    if (const auto* x = Field(*pos, "x")) data.position.x = Float(*x, what + ".position.x");
                    if (const auto* y = Field(*pos, "y")) data.position.y = Float(*y, what + ".position.y");
                }
                if (const auto* idx = Field(u, "idx")) data.idx = Int32(*idx, what + ".idx");
                deck.push_back(data);
            }
        }
        if (r.placeList.size() != kDeckCount)
            throw JsonError(fmt::format("placeList holds {} decks, not {}", r.placeList.size(), kDeckCount));
    }
    if (const auto* v = Field(j, "curSelectPlaceListNum")) r.curSelectPlaceListNum = Int32(*v, "curSelectPlaceListNum");
    if (r.curSelectPlaceListNum < 0 || r.curSelectPlaceListNum >= static_cast<int32_t>(kDeckCount))
        throw JsonError(fmt::format("curSelectPlaceListNum {} is not the index of a deck", r.curSelectPlaceListNum));
    // Any 32-bit number is accepted for the two stages, because the content's range is not
    // consulted here.
    if (const auto* v = Field(j, "highestStage")) r.highestStage = Int32(*v, "highestStage");
    if (const auto* v = Field(j, "lateSelectStageNum")) r.lateSelectStageNum = Int32(*v, "lateSelectStageNum");
    // The JSON has only the pairs, so the dictionary's version and bucket count result from the
    // Add calls here and are not those of an earlier stored record.
    if (const auto* map = Field(j, "statTreeList")) {
        for (const auto& pair : Array(*map, "statTreeList")) {
            // Each accepted pair adds exactly one entry, because repeated keys are refused, so the
            // size is also the index of the pair being read.
            std::string what = fmt::format("statTreeList[{}]", r.statTreeList.size());
            if (!pair.is_array() || pair.size() != 2) throw JsonError(fmt::format("{}: expected a [key, value] pair, found {}", what, pair.dump()));
            int32_t key = Int32(pair[0], what);
            if (r.statTreeList.ContainsKey(key)) throw JsonError(fmt::format("{}: the key {} appears twice", what, key));
            r.statTreeList.Add(key, Int32(pair[1], what));
        }
    }
    if (const auto* list = Field(j, "rewardedStageNums")) {
        // Without this the default stage 1 would stay in front of the values read. An empty array
        // therefore leaves no rewarded stage at all.
        r.rewardedStageNums.clear();
        for (const auto& v : Array(*list, "rewardedStageNums"))
            r.rewardedStageNums.push_back(Int32(v, fmt::format("rewardedStageNums[{}]", r.rewardedStageNums.size())));
    }
    return r;
}
