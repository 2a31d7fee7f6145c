/*
 * Builds and takes apart the object shapes that .NET collections, enumerations and strings have
 * inside a message. On the way out, TypeName spells type names and member types, and
 * MessageBuilder adds objects to the Message it was given, sharing class descriptions and empty
 * list arrays through its two maps. On the way in, the Read functions check kind, type and size
 * before they hand out a value, and the collection readers are layered on the small ones. Strings,
 * list items and dictionary pairs are charged to the caller's ReadBudget, so one budget should
 * serve all the reads of a message. What the readers return by reference or pointer still belongs
 * to the message, which must outlive it.
 */
#include "engine/nrbf_dotnet.h"

#include <algorithm>
#include <bit>
#include <fmt/format.h>
#include <unordered_set>

#include "engine/nrbf_format.h"

namespace engine::nrbf {
namespace {

// The largest bucket count in the serializer's table of primes; a map reaches it only after
// millions of entries.
constexpr int32_t kLargestHashSize = 7199369;

// Qualifies a name with the core library, the form a type needs when it stands as an argument
// inside a generic type's name.
std::string Core(std::string_view name) { return fmt::format("{}, {}", name, kCoreLibrary); }

std::string Int32Name() { return Core("System.Int32"); }

}  // namespace

// Only a Class carries its own library; primitives, strings and system classes are all qualified
// with the core library.
std::string TypeName::AssemblyQualified() const {
    return kind == BinaryType::Class ? fmt::format("{}, {}", name, library) : Core(name);
}

MemberType TypeName::AsMember() const {
    switch (kind) {
        case BinaryType::Primitive: return MemberType::Primitive(primitive);
        case BinaryType::String: return MemberType::String();
        case BinaryType::Class: return MemberType::Class(name, library);
        default: return MemberType::SystemClass(name);
    }
}

// Arrays of primitives and of strings have binary types of their own and need no name. An array of
// a class is itself declared as a class, named by adding "[]" and keeping the element's library.
MemberType TypeName::ArrayMember() const {
    switch (kind) {
        case BinaryType::Primitive: return MemberType::PrimitiveArray(primitive);
        case BinaryType::String: return MemberType::StringArray();
        case BinaryType::Class: return MemberType::Class(name + "[]", library);
        default: return MemberType::SystemClass(name + "[]");
    }
}

// The argument is fully qualified inside double brackets, so nesting works: a list of lists of
// Int32 has the whole qualified inner list name between its brackets.
TypeName ListOf(const TypeName& element) {
    return TypeName::SystemClass(fmt::format("System.Collections.Generic.List`1[[{}]]", element.AssemblyQualified()));
}

std::shared_ptr<const ClassInfo> MessageBuilder::Class(const std::string& name, const std::string& library,
                                                       std::vector<std::pair<std::string, MemberType>> members) {
    // Member names are part of the key because one class can appear with different members, as a
    // dictionary does with and without its pairs. Member types are not, so the types given on the
    // first call stay in force for later calls with the same key. The newline keeps adjacent names
    // apart: "ab", "c" and "a", "bc" give different keys.
    std::string key = name + '\n' + library;
    for (const auto& m : members) key += '\n' + m.first;
    auto& slot = classes_[key];
    if (!slot) {
        auto info = std::make_shared<ClassInfo>();
        info->name = name;
        info->library = library;
        for (auto& [n, t] : members) {
            info->memberNames.push_back(n);
            info->memberTypes.push_back(std::move(t));
        }
        slot = std::move(info);
    }
    return slot;
}

// Values must come in the order of the class's member names; nothing here compares the two. The
// returned reference stays good while more objects are added, since the message never moves its
// objects.
Object& MessageBuilder::New(std::shared_ptr<const ClassInfo> cls, std::vector<Value> members, bool valueObject) {
    Object& o = m_.Add(Object::Kind::Class);
    o.cls = std::move(cls);
    o.members = std::move(members);
    o.valueObject = valueObject;
    return o;
}

// Adds a new string object on each call, even for a text added before.
Value MessageBuilder::String(std::string text) {
    Object& s = m_.Add(Object::Kind::String);
    s.text = std::move(text);
    return Value::Of(s);
}

Value MessageBuilder::List(const TypeName& element, std::vector<Value> items) {
    auto size = static_cast<int32_t>(items.size());
    // Rounds up to a power of two, at least 4: 1 to 4 items give 4, 5 give 8, 9 give 16.
    int32_t capacity = size == 0 ? 0 : static_cast<int32_t>(std::max<uint32_t>(4, std::bit_ceil(static_cast<uint32_t>(size))));
    const Object* array = nullptr;
    // The lookup leaves a null entry the first time an element type is seen; the array made below
    // then fills it, and later empty lists of that type point to the same object.
    if (capacity == 0) array = emptyArrays_[element.AssemblyQualified()];
    if (!array) {
        bool primitive = element.kind == BinaryType::Primitive;
        Object& a = m_.Add(primitive ? Object::Kind::PrimitiveArray : Object::Kind::Array);
        a.length = capacity;
        if (primitive) {
            size_t width = PrimitiveSize(element.primitive);
            a.elementPrimitive = element.primitive;
            // Zero-filled to the full capacity, so the spare slots after the last item read as
            // zeros.
            a.raw.assign(static_cast<size_t>(capacity) * width, 0);
            // Lays each value out low byte first: the Int32 258 becomes 2, 1, 0, 0. The items must
            // already be of the element's primitive type, as only their bits are looked at.
            for (size_t i = 0; i < items.size(); ++i)
                for (size_t b = 0; b < width; ++b) a.raw[i * width + b] = static_cast<uint8_t>(items[i].bits >> (8 * b));
        } else {
            // Null items and spare slots are not stored, only implied by the length: items A,
            // null, B give a length of 4 with elements at 0 and 2.
            a.elementType = element.AsMember();
            for (int32_t i = 0; i < size; ++i)
                if (items[static_cast<size_t>(i)].kind != Value::Kind::Null) a.elements.emplace_back(i, items[static_cast<size_t>(i)]);
        }
        if (capacity == 0) emptyArrays_[element.AssemblyQualified()] = &a;
        array = &a;
    }
    auto cls = Class(ListOf(element).name, "",
                     {{"_items", element.ArrayMember()},
                      {"_size", MemberType::Primitive(PrimitiveType::Int32)},
                      {"_version", MemberType::Primitive(PrimitiveType::Int32)}});
    return Value::Of(New(cls, {Value::Of(*array), Value::Int32(size), Value::Int32(size)}));
}

Value MessageBuilder::Int32List(const std::vector<int32_t>& items) {
    std::vector<Value> values;
    values.reserve(items.size());
    for (int32_t v : items) values.push_back(Value::Int32(v));
    return List(TypeName::Int32(), std::move(values));
}

Value MessageBuilder::Int32Dictionary(int32_t version, int32_t hashSize, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    std::string i32 = Int32Name();
    std::string comparerName = fmt::format("System.Collections.Generic.GenericEqualityComparer`1[[{}]]", i32);
    std::string pairName = fmt::format("System.Collections.Generic.KeyValuePair`2[[{}],[{}]]", i32, i32);
    auto int32 = MemberType::Primitive(PrimitiveType::Int32);

    std::vector<std::pair<std::string, MemberType>> members{
        {"Version", int32}, {"Comparer", MemberType::SystemClass(comparerName)}, {"HashSize", int32}};
    std::vector<Value> values{Value::Int32(version), Value::Of(New(Class(comparerName, "", {}), {})), Value::Int32(hashSize)};
    // With no buckets the class has three members instead of four, and any pairs passed in are
    // dropped.
    if (hashSize != 0) {
        auto pairClass = Class(pairName, "", {{"key", int32}, {"value", int32}});
        Object& a = m_.Add(Object::Kind::Array);
        // Unlike a list's array, this one has no spare slots, and it may have length 0 when there
        // are buckets but no pairs.
        a.length = static_cast<int32_t>(pairs.size());
        a.elementType = MemberType::SystemClass(pairName);
        for (size_t i = 0; i < pairs.size(); ++i)
            a.elements.emplace_back(static_cast<int32_t>(i),
                                    Value::Of(New(pairClass, {Value::Int32(pairs[i].first), Value::Int32(pairs[i].second)}, true)));
        members.emplace_back("KeyValuePairs", MemberType::SystemClass(pairName + "[]"));
        values.push_back(Value::Of(a));
    }
    auto cls = Class(fmt::format("System.Collections.Generic.Dictionary`2[[{}],[{}]]", i32, i32), "", std::move(members));
    return Value::Of(New(cls, std::move(values)));
}

Value MessageBuilder::Enum(const TypeName& type, int32_t value) {
    auto cls = Class(type.name, type.library, {{"value__", MemberType::Primitive(PrimitiveType::Int32)}});
    return Value::Of(New(cls, {Value::Int32(value)}, true));
}

// Compares before subtracting, so the unsigned remainder cannot wrap. A 100-byte message starts
// with 100 * 8 + 4096 = 4896 units: a list of 1000 items can be read four times, and the fifth
// read throws with 896 left.
void ReadBudget::Charge(size_t units, std::string_view what) {
    if (units > left_)
        throw FormatError(fmt::format("{}: the message uses its objects more often than its size can justify", what));
    left_ -= units;
}

const Object& ReadClass(const Value& v, std::string_view what) {
    if (v.kind != Value::Kind::Object || v.object->kind != Object::Kind::Class)
        throw FormatError(fmt::format("{}: expected an object, found {}", what, v.Describe()));
    return *v.object;
}

// Compares the class name only, not the library.
const Object& ReadClass(const Value& v, std::string_view className, std::string_view what) {
    const Object& o = ReadClass(v, what);
    if (o.cls->name != className)
        throw FormatError(fmt::format("{}: expected an object of class {}, found one of class {}", what, className, o.cls->name));
    return o;
}

// The object must be of kind Class, because the error text takes the name from its class
// description.
const Value& ReadMember(const Object& o, std::string_view member, std::string_view what) {
    const Value* v = o.Member(member);
    if (!v) throw FormatError(fmt::format("{}: class {} has no member {}", what, o.cls->name, member));
    return *v;
}

// The type must match exactly; an Int16 is refused, not widened.
int32_t ReadInt32(const Value& v, std::string_view what) {
    if (!v.IsPrimitive(PrimitiveType::Int32)) throw FormatError(fmt::format("{}: expected Int32, found {}", what, v.Describe()));
    return v.AsInt32();
}

bool ReadBoolean(const Value& v, std::string_view what) {
    if (!v.IsPrimitive(PrimitiveType::Boolean)) throw FormatError(fmt::format("{}: expected Boolean, found {}", what, v.Describe()));
    return v.AsBoolean();
}

float ReadSingle(const Value& v, std::string_view what) {
    if (!v.IsPrimitive(PrimitiveType::Single)) throw FormatError(fmt::format("{}: expected Single, found {}", what, v.Describe()));
    return v.AsSingle();
}

const std::string& ReadString(const Value& v, std::string_view what, ReadBudget& budget) {
    if (v.kind != Value::Kind::Object || v.object->kind != Object::Kind::String)
        throw FormatError(fmt::format("{}: expected a string, found {}", what, v.Describe()));
    // The extra unit makes an empty string cost something too, so reading it over and over still
    // uses up the budget.
    budget.Charge(v.object->text.size() + 1, what);
    return v.object->text;
}

namespace {

// The error for an array whose elements leave a slot empty, naming the first such slot.
FormatError NullSlot(std::string_view what, const std::vector<std::pair<int32_t, Value>>& elements) {
    // Stored indices ascend, so the first position whose index differs is the gap: 0, 1, 3 gives
    // slot 2. If none differs, the gap comes right after the last stored element.
    int32_t k = 0;
    while (static_cast<size_t>(k) < elements.size() && elements[static_cast<size_t>(k)].first == k) ++k;
    return FormatError(fmt::format("{}[{}] is null", what, k));
}

struct ListParts {
    const Object* items;
    int32_t size;
};

// Recognises a list by its three members, not by its class name. The caller chooses the array
// kind, since primitives and objects are stored differently.
ListParts ListOfArray(const Value& list, std::string_view what, Object::Kind arrayKind) {
    const Object& o = ReadClass(list, what);
    std::string itemsWhat = fmt::format("{}._items", what);
    const Value& items = ReadMember(o, "_items", itemsWhat);
    int32_t size = ReadInt32(ReadMember(o, "_size", what), fmt::format("{}._size", what));
    // The version has to be present and an Int32, but its value is not used.
    ReadInt32(ReadMember(o, "_version", what), fmt::format("{}._version", what));
    if (items.kind != Value::Kind::Object || items.object->kind != arrayKind)
        throw FormatError(fmt::format("{}: expected {}, found {}", itemsWhat,
                                      arrayKind == Object::Kind::Array ? "an array of objects" : "an array of Int32", items.Describe()));
    // Gives both list readers their guarantee that the size is between 0 and the array's length; a
    // smaller size is normal, as lists keep spare slots.
    if (size < 0 || size > items.object->length)
        throw FormatError(fmt::format("{}: the list's size {} does not fit its array of {}", what, size, items.object->length));
    return {items.object, size};
}

}  // namespace

std::vector<const Value*> ReadListItems(const Value& list, std::string_view what, ReadBudget& budget) {
    ListParts l = ListOfArray(list, what, Object::Kind::Array);
    const auto& elements = l.items->elements;
    auto size = static_cast<size_t>(l.size);
    // Elements are kept in index order without repeats, so slots 0..size-1 are all filled
    // exactly when the first `size` elements carry those indices.
    if (elements.size() < size || (size > 0 && elements[size - 1].first != l.size - 1)) throw NullSlot(what, elements);
    // Charged before the reserve, so a refused list allocates nothing for its result.
    budget.Charge(size, what);
    std::vector<const Value*> out;
    out.reserve(size);
    for (size_t i = 0; i < size; ++i) out.push_back(&elements[i].second);
    return out;
}

std::vector<int32_t> ReadInt32List(const Value& list, std::string_view what, ReadBudget& budget) {
    ListParts l = ListOfArray(list, what, Object::Kind::PrimitiveArray);
    // ListOfArray has only established that this is some primitive array; the element type must be
    // settled before the raw bytes are read as Int32.
    if (l.items->elementPrimitive != PrimitiveType::Int32)
        throw FormatError(fmt::format("{}._items: expected an array of Int32, found {}", what, l.items->Describe()));
    budget.Charge(static_cast<size_t>(l.size), what);
    std::vector<int32_t> out;
    out.reserve(static_cast<size_t>(l.size));
    for (int32_t i = 0; i < l.size; ++i) out.push_back(l.items->Int32At(i));
    return out;
}

Int32DictionaryData ReadInt32Dictionary(const Value& map, std::string_view what, ReadBudget& budget) {
    const Object& o = ReadClass(map, what);
    Int32DictionaryData d;
    d.version = ReadInt32(ReadMember(o, "Version", what), fmt::format("{}.Version", what));
    // The comparer must exist as a member, but its value is ignored, null included.
    ReadMember(o, "Comparer", what);
    d.hashSize = ReadInt32(ReadMember(o, "HashSize", what), fmt::format("{}.HashSize", what));
    if (d.hashSize < 0 || d.hashSize > kLargestHashSize)
        throw FormatError(fmt::format("{}.HashSize: {} is not a bucket count a dictionary can have", what, d.hashSize));
    if (d.hashSize == 0) return d;
    // Looked up directly and not through ReadMember, so that an absent member and a null one give
    // the same error.
    const Value* pairs = o.Member("KeyValuePairs");
    if (!pairs || pairs->kind == Value::Kind::Null)
        throw FormatError(fmt::format("{}: HashSize is {} but the key-value pairs are missing", what, d.hashSize));
    std::string pairsWhat = fmt::format("{}.KeyValuePairs", what);
    if (pairs->kind != Value::Kind::Object || pairs->object->kind != Object::Kind::Array)
        throw FormatError(fmt::format("{}: expected an array of objects, found {}", pairsWhat, pairs->Describe()));
    const Object& a = *pairs->object;
    // Only non-null elements are stored, so a count equal to the length means that no slot is
    // empty.
    if (a.elements.size() != static_cast<size_t>(a.length)) throw NullSlot(pairsWhat, a.elements);
    budget.Charge(a.elements.size(), what);
    std::unordered_set<int32_t> keys;
    d.pairs.reserve(a.elements.size());
    for (const auto& [i, v] : a.elements) {
        std::string at = fmt::format("{}[{}]", pairsWhat, i);
        const Object& kv = ReadClass(v, at);
        int32_t key = ReadInt32(ReadMember(kv, "key", at), at + ".key");
        int32_t value = ReadInt32(ReadMember(kv, "value", at), at + ".value");
        // A repeated key is an error, not an overwrite: pairs (7, 1) and (7, 2) throw at the
        // second.
        if (!keys.insert(key).second) throw FormatError(fmt::format("{} holds the key {} twice", what, key));
        d.pairs.emplace_back(key, value);
    }
    return d;
}

// Accepts any Int32; whether the number is a value of the enumeration is for the caller to decide.
int32_t ReadEnum(const Value& v, std::string_view what) {
    const Object& o = ReadClass(v, what);
    return ReadInt32(ReadMember(o, "value__", what), fmt::format("{}.value__", what));
}

}  // namespace engine::nrbf
