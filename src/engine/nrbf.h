#pragma once
// MS-NRBF, the .NET Remoting Binary Format: the binary form of the player's stored records.
//
// A message is read into a small object graph (classes, strings, arrays) and a graph is written
// back as a message, record for record the way the .NET-format serializer writes it: objects
// breadth-first from a queue, ids from one counter, a class's member types once and later
// objects of that class by reference to them, structs in place under negative ids, repeated
// strings and objects as references, runs of null array slots as one record.
//
// The reader takes untrusted bytes. It never allocates more than the bytes justify (array
// slots are kept sparse, lengths are checked against what remains), nests at most kMaxDepth
// records, and reports anything it cannot take as a FormatError in plain English.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class GrowableBuffer;
}

namespace engine::nrbf {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class PrimitiveType : uint8_t {
    Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
    SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
    Null = 17, String = 18,
};

enum class BinaryType : uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5,
    StringArray = 6, PrimitiveArray = 7,
};

std::string_view PrimitiveTypeName(PrimitiveType t);

// The declared type of a member or of an array's elements.
struct MemberType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    std::string library;                            // Class

    static MemberType Primitive(PrimitiveType t) { return {BinaryType::Primitive, t, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
    static MemberType SystemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}}; }
    static MemberType Class(std::string name, std::string lib) { return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(lib)}; }
    static MemberType PrimitiveArray(PrimitiveType t) { return {BinaryType::PrimitiveArray, t, {}, {}}; }
    static MemberType StringArray() { return {BinaryType::StringArray, PrimitiveType::Null, {}, {}}; }
};

// A class's name, library and members, shared by every object of the class.
struct ClassInfo {
    std::string name;
    std::string library;  // empty for a class of the core library
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;

    // Index of the member, or -1.
    int IndexOf(std::string_view member) const;
};

class Object;

// A member value or an array element.
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::Null;  // Primitive
    uint64_t bits = 0;                         // Primitive: the little-endian bits, zero-extended
    const Object* object = nullptr;            // Object; for Char and Decimal, their text as a string object

    static Value Null() { return {}; }
    static Value Boolean(bool b) { return {Kind::Primitive, PrimitiveType::Boolean, b ? 1u : 0u, nullptr}; }
    static Value Int32(int32_t v) { return {Kind::Primitive, PrimitiveType::Int32, static_cast<uint32_t>(v), nullptr}; }
    static Value Single(float v);
    static Value Of(const Object& o) { return {Kind::Object, PrimitiveType::Null, 0, &o}; }

    bool IsPrimitive(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }
    int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
    bool AsBoolean() const { return bits != 0; }
    float AsSingle() const;
    // For messages: "Int32", "null", "a string", "an object of class X", ...
    std::string Describe() const;
};

class Object {
public:
    enum class Kind : uint8_t { Class, String, PrimitiveArray, Array };
    explicit Object(Kind k) : kind(k) {}

    Kind kind;
    int32_t id = 0;  // as read; the writer numbers objects itself

    // Class: `members` in the order of cls->memberNames. A value object (struct, enum) is
    // written in place where it is used; any other object is written once and referenced.
    std::shared_ptr<const ClassInfo> cls;
    std::vector<Value> members;
    bool valueObject = false;

    // String.
    std::string text;

    // Arrays: `length` slots. PrimitiveArray keeps its elements as raw little-endian bytes;
    // Array keeps only its non-null elements, in index order.
    int32_t length = 0;
    PrimitiveType elementPrimitive = PrimitiveType::Null;
    std::vector<uint8_t> raw;
    MemberType elementType;
    std::vector<std::pair<int32_t, Value>> elements;

    const Value* Member(std::string_view name) const;
    // The element at `index`, or null for an empty slot.
    const Value* Element(int32_t index) const;
    int32_t Int32At(int32_t index) const;
    std::string Describe() const;
};

// A message: the objects it holds and the root. Objects are owned here and never move.
class Message {
public:
    Message() = default;
    Message(Message&&) = default;
    Message& operator=(Message&&) = default;

    Object& Add(Object::Kind kind);
    const Object* root = nullptr;
    // Bytes up to and including the end record, for a read message.
    size_t size = 0;

private:
    std::deque<Object> objects_;
};

constexpr int kMaxDepth = 32;

// Reads one message; bytes after its end record are ignored. Throws FormatError.
Message Read(std::span<const uint8_t> bytes);

// Appends the message to `out`, handing the buffer the same writes, in the same sizes, as the
// .NET-format serializer hands its stream (that decides how the buffer grows).
void Write(const Message& message, GrowableBuffer& out);

}  // namespace engine::nrbf
