#pragma once
// Records filled from JSON objects by field name and written back in declared field order.
// A key is matched to a field letter for letter; a missing key leaves the field's default; a key
// that names no field is ignored; an array becomes a list in the same order.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <type_traits>
#include <vector>

#include "data/base_unit_data.h"
#include "data/custom_vector2.h"
#include "data/json_document.h"
#include "data/localizations_data.h"
#include "data/stage_data.h"
#include "data/stat_tree_data.h"
#include "engine/json_parse.h"

// Declared order matters for writing; floats are written in their shortest round-trip form.
using OrderedJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                         std::uint64_t, float>;

template <class C, class M>
struct JsonField {
    const char* name;
    M C::*member;
};
template <class C, class M>
JsonField(const char*, M C::*) -> JsonField<C, M>;

// Specialised per record with `static constexpr auto fields = std::make_tuple(JsonField{...}, ...)`.
template <class T>
struct JsonFields;

template <class T>
concept JsonRecord = requires { JsonFields<T>::fields; };

// Where a value being read sits, for error messages.
class JsonReadContext {
public:
    explicit JsonReadContext(const JsonDocument& doc) : doc_(doc) {}
    void Push(JsonPathStep step) { path_.push_back(std::move(step)); }
    void Pop() { path_.pop_back(); }
    const std::vector<JsonPathStep>& path() const { return path_; }
    [[noreturn]] void Fail(const std::string& problem) const { doc_.Fail(path_, problem); }
    [[noreturn]] void Expected(const char* what, const nlohmann::json& found) const {
        Fail(std::string("expected ") + what + ", found " + DescribeJsonValue(found));
    }
    // Calls read(value) with the path at obj[key]; a missing key is left alone.
    template <class F>
    void Member(const nlohmann::json& obj, const char* key, F&& read) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        Push(std::string(key));
        read(*it);
        Pop();
    }

private:
    const JsonDocument& doc_;
    std::vector<JsonPathStep> path_;
};

inline void ReadJsonValue(const nlohmann::json& j, int32_t& out, JsonReadContext& ctx) {
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            ctx.Expected("a 32-bit integer", j);
        out = static_cast<int32_t>(v);
    } else if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            ctx.Expected("a 32-bit integer", j);
        out = static_cast<int32_t>(v);
    } else {
        ctx.Expected("an integer", j);
    }
}

inline void ReadJsonValue(const nlohmann::json& j, float& out, JsonReadContext& ctx) {
    if (!j.is_number()) ctx.Expected("a number", j);
    double v = j.get<double>();
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) ctx.Expected("a number within float range", j);
    out = static_cast<float>(v);
}

inline void ReadJsonValue(const nlohmann::json& j, std::string& out, JsonReadContext& ctx) {
    if (!j.is_string()) ctx.Expected("a string", j);
    out = j.get<std::string>();
}

// Enumerations are stored as their integer value; values that are not members are kept as they are.
template <class E>
    requires std::is_enum_v<E>
void ReadJsonValue(const nlohmann::json& j, E& out, JsonReadContext& ctx) {
    int32_t v = 0;
    ReadJsonValue(j, v, ctx);
    out = static_cast<E>(v);
}

template <JsonRecord T>
void ReadJsonValue(const nlohmann::json& j, T& out, JsonReadContext& ctx);

template <class U>
void ReadJsonValue(const nlohmann::json& j, std::vector<U>& out, JsonReadContext& ctx) {
    if (!j.is_array()) ctx.Expected("an array", j);
    out.clear();
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.Push(i);
        U item{};
        ReadJsonValue(j[i], item, ctx);
        out.push_back(std::move(item));
        ctx.Pop();
    }
}

template <JsonRecord T>
void ReadJsonValue(const nlohmann::json& j, T& out, JsonReadContext& ctx) {
    if (!j.is_object()) ctx.Expected("an object", j);
    std::apply(
        [&](const auto&... field) {
            (ctx.Member(j, field.name, [&](const nlohmann::json& v) { ReadJsonValue(v, out.*(field.member), ctx); }),
             ...);
        },
        JsonFields<T>::fields);
}

inline OrderedJson WriteJsonValue(int32_t v) { return v; }
inline OrderedJson WriteJsonValue(float v) { return v; }
inline OrderedJson WriteJsonValue(const std::string& v) { return v; }

template <class E>
    requires std::is_enum_v<E>
OrderedJson WriteJsonValue(E v) {
    return static_cast<int32_t>(v);
}

template <JsonRecord T>
OrderedJson WriteJsonValue(const T& record);

template <class U>
OrderedJson WriteJsonValue(const std::vector<U>& list) {
    OrderedJson out = OrderedJson::array();
    for (const auto& item : list) out.push_back(WriteJsonValue(item));
    return out;
}

template <JsonRecord T>
OrderedJson WriteJsonValue(const T& record) {
    OrderedJson out = OrderedJson::object();
    std::apply([&](const auto&... f) { ((out[f.name] = WriteJsonValue(record.*(f.member))), ...); },
               JsonFields<T>::fields);
    return out;
}

// A whole document read as one record; throws ContentError naming the file and place.
template <JsonRecord T>
T ReadJsonDocument(const JsonDocument& doc) {
    JsonReadContext ctx(doc);
    T out{};
    ReadJsonValue(doc.root(), out, ctx);
    return out;
}

// Records straight from the text, without building the document: most of start-up's reading.
// Each Read gives up (false) wherever the document's reading might end otherwise: malformed text,
// a value of another kind, a number out of range, a field given twice. The caller then reads the
// text through the document, which gives the same record or names the fault.
namespace json_direct {

inline bool Read(engine::JsonScanner& s, int32_t& out);
inline bool Read(engine::JsonScanner& s, float& out);
inline bool Read(engine::JsonScanner& s, std::string& out);
template <class E>
    requires std::is_enum_v<E>
bool Read(engine::JsonScanner& s, E& out);
template <class U>
bool Read(engine::JsonScanner& s, std::vector<U>& out);
template <JsonRecord T>
bool Read(engine::JsonScanner& s, T& out);

[[gnu::always_inline]] inline bool Read(engine::JsonScanner& s, int32_t& out) {
    s.SkipWs();
    if (s.SmallInt(out)) return true;
    engine::JsonNumber n;
    if (!s.NumberValue(n)) return false;
    if (n.kind == engine::JsonNumber::Unsigned && n.u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        out = static_cast<int32_t>(n.u);
        return true;
    }
    if (n.kind == engine::JsonNumber::Signed && n.i >= std::numeric_limits<int32_t>::min()) {
        out = static_cast<int32_t>(n.i);
        return true;
    }
    return false;
}

[[gnu::always_inline]] inline bool Read(engine::JsonScanner& s, float& out) {
    s.SkipWs();
    double v = 0;
    if (!s.SmallDecimal(v)) {
        engine::JsonNumber n;
        if (!s.NumberValue(n)) return false;
        v = n.kind == engine::JsonNumber::Unsigned ? static_cast<double>(n.u)
            : n.kind == engine::JsonNumber::Signed ? static_cast<double>(n.i)
                                                    : n.d;
    }
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(v);
    return true;
}

inline bool Read(engine::JsonScanner& s, std::string& out) {
    s.SkipWs();
    return s.Peek() == '"' && s.String(out);
}

template <class E>
    requires std::is_enum_v<E>
bool Read(engine::JsonScanner& s, E& out) {
    int32_t v = 0;
    if (!Read(s, v)) return false;
    out = static_cast<E>(v);
    return true;
}

template <class U>
bool Read(engine::JsonScanner& s, std::vector<U>& out) {
    // Items are read in place; a failed reading leaves its item, and the caller drops the whole
    // result.
    if constexpr (std::is_trivially_copyable_v<U>) {
        // Plain items (a stage's enemies) are gathered in a list kept for the next, then copied
        // at their number: growing each list allocated and copied it again at every doubling.
        // Such an item holds no list, so no reading of this kind is nested in another.
        static thread_local std::vector<U> items;
        items.clear();
        const bool ok = s.Items([&] {
            items.emplace_back();
            return Read(s, items.back());
        });
        out.assign(items.begin(), items.end());
        return ok;
    } else {
        out.clear();
        return s.Items([&] {
            out.emplace_back();
            return Read(s, out.back());
        });
    }
}

// Keys are short: comparing them in place costs less than a call to memcmp.
inline bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The member named `key`, read into its field; a key that names no field is checked and skipped.
// Files list the fields in their declared order, so the search starts after the last one found.
template <JsonRecord T, size_t... I>
bool Member(engine::JsonScanner& s, std::string_view key, T& out, uint64_t& seen, size_t& next,
            std::index_sequence<I...>) {
    static constexpr std::string_view kNames[] = {std::string_view(std::get<I>(JsonFields<T>::fields).name)...};
    constexpr size_t kCount = sizeof...(I);
    size_t found = kCount;
    for (size_t k = 0, i = next; k < kCount; ++k, i = i + 1 == kCount ? 0 : i + 1)
        if (SameKey(kNames[i], key)) {
            found = i;
            break;
        }
    if (found == kCount) return s.Skip();
    next = found + 1 == kCount ? 0 : found + 1;
    const uint64_t bit = uint64_t{1} << found;
    if (seen & bit) return false;
    seen |= bit;
    bool ok = false;
    (void)((I == found ? (ok = Read(s, out.*(std::get<I>(JsonFields<T>::fields).member)), true) : false) || ...);
    return ok;
}

// Whether a string holds `name` as it is, without escapes.
constexpr bool PlainName(std::string_view name) {
    for (char c : name)
        if (!engine::json_chars::kPlain[static_cast<unsigned char>(c)]) return false;
    return true;
}

// Where reading the members in declared order has got to.
enum class InOrder { Going, Done, Failed, OutOfOrder };

// Field I's member when its key comes next, the key compared in place with the field's name.
template <JsonRecord T, size_t I>
[[gnu::always_inline]] inline InOrder MemberInOrder(engine::JsonScanner& s, T& out, uint64_t& seen) {
    static constexpr std::string_view kName = std::get<I>(JsonFields<T>::fields).name;
    static_assert(PlainName(kName), "a field's name is compared with the text as it is written");
    s.SkipWs();
    if (s.Peek() != '"') return InOrder::Failed;
    if (!s.TakeKey<kName.size()>(kName.data())) return InOrder::OutOfOrder;
    if (!s.Consume(':') || !Read(s, out.*(std::get<I>(JsonFields<T>::fields).member))) return InOrder::Failed;
    seen |= uint64_t{1} << I;
    if (s.Consume(',')) return InOrder::Going;
    return s.Consume('}') ? InOrder::Done : InOrder::Failed;
}

template <JsonRecord T, size_t... I>
bool Members(engine::JsonScanner& s, T& out, std::index_sequence<I...> fields) {
    if (!s.Consume('{')) return false;
    if (s.Consume('}')) return true;
    // Files list the fields in their declared order: each key is first taken for the next field.
    uint64_t seen = 0;
    InOrder state = InOrder::Going;
    ((state = state == InOrder::Going ? MemberInOrder<T, I>(s, out, seen) : state), ...);
    if (state == InOrder::Done) return true;
    if (state == InOrder::Failed) return false;
    // Whatever comes after a key out of that order, or after the last field, is looked up by name.
    size_t next = 0;
    std::string_view key;
    do {
        s.SkipWs();
        if (s.Peek() != '"' || !s.Key(key) || !s.Consume(':') || !Member(s, key, out, seen, next, fields)) return false;
    } while (s.Consume(','));
    return s.Consume('}');
}

template <JsonRecord T>
bool Read(engine::JsonScanner& s, T& out) {
    constexpr size_t kFields = std::tuple_size_v<std::decay_t<decltype(JsonFields<T>::fields)>>;
    static_assert(kFields <= 64, "fields are told apart by the bits of one word");
    return Members(s, out, std::make_index_sequence<kFields>{});
}

}  // namespace json_direct

// The whole text as one value of T, as ReadJsonDocument reads it; false where it leaves the text
// to the document (see json_direct).
template <class T>
bool ReadJsonDirect(std::string_view text, T& out) {
    if (!engine::JsonScanner::LocaleReadsNumbers()) return false;
    engine::JsonScanner s(text);
    if (!json_direct::Read(s, out)) return false;
    s.SkipWs();
    return s.AtEnd();
}

template <JsonRecord T>
T ParseJsonRecord(const std::string& text, const std::string& file) {
    return ReadJsonDocument<T>(JsonDocument(file, text));
}

template <JsonRecord T>
std::string ToJsonText(const T& record) {
    return WriteJsonValue(record).dump();
}

template <>
struct JsonFields<CustomVector2> {
    static constexpr auto fields = std::make_tuple(JsonField{"x", &CustomVector2::x}, JsonField{"y", &CustomVector2::y});
};

template <>
struct JsonFields<BaseUnitData> {
    using T = BaseUnitData;
    static constexpr auto fields = std::make_tuple(
        JsonField{"idx", &T::idx}, JsonField{"name", &T::name},
        JsonField{"availableHighestStage", &T::availableHighestStage}, JsonField{"grade", &T::grade},
        JsonField{"scaleType", &T::scaleType}, JsonField{"unitType", &T::unitType},
        JsonField{"damageType", &T::damageType}, JsonField{"attackType", &T::attackType},
        JsonField{"cost", &T::cost}, JsonField{"range", &T::range}, JsonField{"area", &T::area},
        JsonField{"count", &T::count}, JsonField{"attackSpeed", &T::attackSpeed},
        JsonField{"moveSpeed", &T::moveSpeed}, JsonField{"power", &T::power}, JsonField{"vitality", &T::vitality},
        JsonField{"pushBack", &T::pushBack}, JsonField{"weight", &T::weight}, JsonField{"stun", &T::stun},
        JsonField{"endure", &T::endure}, JsonField{"slow", &T::slow}, JsonField{"weaponBreak", &T::weaponBreak},
        JsonField{"hardness", &T::hardness}, JsonField{"magicCoat", &T::magicCoat},
        JsonField{"penetrate", &T::penetrate}, JsonField{"meleeDodge", &T::meleeDodge},
        JsonField{"projectileDodge", &T::projectileDodge}, JsonField{"accuracy", &T::accuracy},
        JsonField{"support", &T::support}, JsonField{"vampire", &T::vampire}, JsonField{"hpRegen", &T::hpRegen});
};

template <>
struct JsonFields<LocalizationsData> {
    using T = LocalizationsData;
    static constexpr auto fields = std::make_tuple(JsonField{"idx", &T::idx}, JsonField{"uid", &T::uid},
                                                   JsonField{"KR", &T::KR}, JsonField{"EN", &T::EN},
                                                   JsonField{"JP", &T::JP});
};

template <>
struct JsonFields<StageData::EnemyData> {
    using T = StageData::EnemyData;
    static constexpr auto fields = std::make_tuple(JsonField{"idx", &T::idx}, JsonField{"position", &T::position});
};

template <>
struct JsonFields<StageData> {
    using T = StageData;
    static constexpr auto fields = std::make_tuple(JsonField{"idx", &T::idx}, JsonField{"placeLevel", &T::placeLevel},
                                                   JsonField{"enemyDatas", &T::enemyDatas});
};

template <>
struct JsonFields<StageDataList> {
    static constexpr auto fields = std::make_tuple(JsonField{"lists", &StageDataList::lists});
};

template <>
struct JsonFields<StatData> {
    static constexpr auto fields =
        std::make_tuple(JsonField{"statType", &StatData::statType}, JsonField{"point", &StatData::point});
};

template <>
struct JsonFields<StatTreeData> {
    using T = StatTreeData;
    static constexpr auto fields =
        std::make_tuple(JsonField{"idx", &T::idx}, JsonField{"requiredHighestStageNum", &T::requiredHighestStageNum},
                        JsonField{"bonusStatDatas", &T::bonusStatDatas});
};

template <>
struct JsonFields<StatTreeDataList> {
    static constexpr auto fields = std::make_tuple(JsonField{"lists", &StatTreeDataList::lists});
};
