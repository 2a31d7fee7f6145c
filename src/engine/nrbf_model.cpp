/*
 * Backs the in-memory form of an MS-NRBF message, which the reader fills and the writer walks. A
 * Value keeps a fixed-size primitive as raw bits and points to an Object for the rest; an Object
 * holds members, text, raw bytes or a sparse element list, depending on its kind. Failed lookups
 * give null or -1, while Int32At leaves the bounds to its caller.
 */
#include <algorithm>
#include <cstring>
#include <fmt/format.h>

#include "engine/nrbf.h"
#include "engine/std_compat.h"

namespace engine::nrbf {

std::string_view PrimitiveTypeName(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean: return "Boolean";
        case PrimitiveType::Byte: return "Byte";
        case PrimitiveType::Char: return "Char";
        case PrimitiveType::Decimal: return "Decimal";
        case PrimitiveType::Double: return "Double";
        case PrimitiveType::Int16: return "Int16";
        case PrimitiveType::Int32: return "Int32";
        case PrimitiveType::Int64: return "Int64";
        case PrimitiveType::SByte: return "SByte";
        case PrimitiveType::Single: return "Single";
        case PrimitiveType::TimeSpan: return "TimeSpan";
        case PrimitiveType::DateTime: return "DateTime";
        case PrimitiveType::UInt16: return "UInt16";
        case PrimitiveType::UInt32: return "UInt32";
        case PrimitiveType::UInt64: return "UInt64";
        case PrimitiveType::Null: return "Null";
        case PrimitiveType::String: return "String";
    }
    return "an unknown primitive type";
}

int ClassInfo::IndexOf(std::string_view member) const {
    for (size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == member) return static_cast<int>(i);
    return -1;
}

// Stores the bit pattern, not a converted number: 1.0f becomes 0x3f800000, so the exact float
// comes back from AsSingle.
Value Value::Single(float v) {
    return {Kind::Primitive, PrimitiveType::Single, engine::BitCast<uint32_t>(v), nullptr};
}

float Value::AsSingle() const { return engine::BitCast<float>(static_cast<uint32_t>(bits)); }

std::string Value::Describe() const {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Primitive: return std::string(PrimitiveTypeName(type));
        case Kind::Object: return object ? object->Describe() : "an unresolved reference";
    }
    return "?";
}

// The index of the name is also the index of the value, so members must run parallel to
// cls->memberNames.
const Value* Object::Member(std::string_view name) const {
    if (kind != Kind::Class || !cls) return nullptr;
    int i = cls->IndexOf(name);
    return i < 0 ? nullptr : &members[static_cast<size_t>(i)];
}

// Binary search, so elements must stay sorted by index. If the sole entry is at 3, index 3 finds
// it and index 1 gives null, as does an index outside the array.
const Value* Object::Element(int32_t index) const {
    auto it = std::lower_bound(elements.begin(), elements.end(), index,
                               [](const std::pair<int32_t, Value>& e, int32_t i) { return e.first < i; });
    return it != elements.end() && it->first == index ? &it->second : nullptr;
}

// raw is little-endian with four bytes per element, so index 2 reads bytes 8 to 11. The index must
// be non-negative and inside the array; memcpy avoids an unaligned read.
int32_t Object::Int32At(int32_t index) const {
    uint32_t v;
    std::memcpy(&v, raw.data() + static_cast<size_t>(index) * 4, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return static_cast<int32_t>(v);
}

std::string Object::Describe() const {
    switch (kind) {
        case Kind::Class: return fmt::format("an object of class {}", cls ? cls->name : "?");
        case Kind::String: return "a string";
        case Kind::PrimitiveArray: return fmt::format("an array of {}", PrimitiveTypeName(elementPrimitive));
        case Kind::Array: return "an array of objects";
    }
    return "?";
}

// The reader holds on to the returned reference while adding more objects, so objects_ needs a
// container that does not move its elements when it grows.
Object& Message::Add(Object::Kind kind) { return objects_.emplace_back(kind); }

}  // namespace engine::nrbf
