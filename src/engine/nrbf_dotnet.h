#pragma once
// The shapes the .NET-format serializer gives its generic collections and small value types,
// on top of the plain message graph of nrbf.h: List<T> as `_items` / `_size` / `_version`,
// Dictionary<int,int> as its serialization data (`Version`, `Comparer`, `HashSize`,
// `KeyValuePairs`), enumerations as a value object holding `value__`.
//
// MessageBuilder makes these shapes as the serializer would for collections built by adding;
// the Read* functions take them apart again, checking every size against the message and
// naming the place (`what`) of anything wrong in their FormatError.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/nrbf.h"

namespace engine::nrbf {

// The core library as the serializer names it in type names.
inline constexpr std::string_view kCoreLibrary = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// A .NET type as a message names it: a primitive, String, a core-library class or a class of
// another library.
struct TypeName {
    BinaryType kind = BinaryType::Primitive;  // Primitive, String, SystemClass or Class
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string name;
    std::string library;

    static TypeName Int32() { return {BinaryType::Primitive, PrimitiveType::Int32, "System.Int32", {}}; }
    static TypeName String() { return {BinaryType::String, PrimitiveType::Null, "System.String", {}}; }
    static TypeName SystemClass(std::string n) { return {BinaryType::SystemClass, PrimitiveType::Null, std::move(n), {}}; }
    static TypeName Class(std::string n, std::string lib) { return {BinaryType::Class, PrimitiveType::Null, std::move(n), std::move(lib)}; }

    // "Name, Library" as in a generic type's arguments.
    std::string AssemblyQualified() const;
    // The member type of a field of this type, and of a field holding an array of it.
    MemberType AsMember() const;
    MemberType ArrayMember() const;
};

TypeName ListOf(const TypeName& element);

class MessageBuilder {
public:
    explicit MessageBuilder(Message& m) : m_(m) {}

    // One ClassInfo per class name, so later objects of a class refer to the first one's types.
    std::shared_ptr<const ClassInfo> Class(const std::string& name, const std::string& library,
                                           std::vector<std::pair<std::string, MemberType>> members);
    Object& New(std::shared_ptr<const ClassInfo> cls, std::vector<Value> members, bool valueObject = false);
    Value String(std::string text);

    // A List<T> grown by adding `items` one by one: capacity 0 (all empty lists of one element
    // type share one empty array), then 4, doubling; `_version` counts the additions.
    Value List(const TypeName& element, std::vector<Value> items);
    Value Int32List(const std::vector<int32_t>& items);
    // Dictionary<int,int> with the given change count, bucket count and pairs in enumeration
    // order; the pairs are left out while the map has never allocated buckets (hashSize 0).
    Value Int32Dictionary(int32_t version, int32_t hashSize, const std::vector<std::pair<int32_t, int32_t>>& pairs);
    Value Enum(const TypeName& type, int32_t value);

private:
    Message& m_;
    std::map<std::string, std::shared_ptr<const ClassInfo>> classes_;
    std::map<std::string, const Object*> emptyArrays_;
};

// Charges every element and character taken out of a message against a budget proportional to
// its size, so objects referenced many times cannot make the result grow past what the bytes
// justify. A message built in memory (size 0) has nothing to guard against.
class ReadBudget {
public:
    explicit ReadBudget(size_t messageSize) : left_(messageSize == 0 ? SIZE_MAX : messageSize * 8 + 4096) {}
    void Charge(size_t units, std::string_view what);

private:
    size_t left_;
};

const Object& ReadClass(const Value& v, std::string_view what);
// A class object whose class name is exactly `className`.
const Object& ReadClass(const Value& v, std::string_view className, std::string_view what);
const Value& ReadMember(const Object& o, std::string_view member, std::string_view what);
int32_t ReadInt32(const Value& v, std::string_view what);
bool ReadBoolean(const Value& v, std::string_view what);
float ReadSingle(const Value& v, std::string_view what);
const std::string& ReadString(const Value& v, std::string_view what, ReadBudget& budget);

// The first `_size` elements of a List<T>'s `_items`, none of them null.
std::vector<const Value*> ReadListItems(const Value& list, std::string_view what, ReadBudget& budget);
std::vector<int32_t> ReadInt32List(const Value& list, std::string_view what, ReadBudget& budget);

struct Int32DictionaryData {
    int32_t version = 0;
    int32_t hashSize = 0;
    std::vector<std::pair<int32_t, int32_t>> pairs;  // in the message's order
};
// Like the serializer's own reader, ignores the pairs of a map with no buckets (HashSize 0).
Int32DictionaryData ReadInt32Dictionary(const Value& map, std::string_view what, ReadBudget& budget);
int32_t ReadEnum(const Value& v, std::string_view what);

}  // namespace engine::nrbf
