/*
 * Serializes a graph of objects to MS-NRBF, giving out ids in the order the graph is walked. It
 * starts with the root and works through a queue: writing one object emits references to others,
 * and those not met before join the queue with their new id. Strings and value objects are written
 * in place instead. Library records go out ahead of the record that names them, and a class is
 * described in full once, then by id. Since ids depend on the sequence of lookups, reordering or
 * adding a lookup changes the output.
 */
#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "engine/growable_buffer.h"
#include "engine/nrbf.h"
#include "engine/nrbf_format.h"

namespace engine::nrbf {
namespace {

// The serializer's text writer hands its stream at most 256 bytes of a string at a time, and
// primitive arrays go out in blocks of 4096 bytes. Only writes larger than the buffer's current
// capacity change how it grows, so these two sizes are the ones that must match.
constexpr size_t kTextChunk = 256;
constexpr size_t kArrayChunk = 4096;

// Serves one message: the id counter, the queue and the maps of what has been written carry over
// from record to record.
class Writer {
public:
    explicit Writer(GrowableBuffer& out) : out_(out) {}

    void Run(const Message& m) {
        if (!m.root || m.root->kind != Object::Kind::Class) throw std::invalid_argument("a message needs an object of a class as its root");
        bool isNew;
        // The first lookup, so the root gets id 1. The header needs that id before the root itself
        // is written.
        int32_t rootId = Lookup(ids_, m.root, kObjectKey, isNew);
        Byte(kHeader);
        I32(rootId);
        I32(-1);
        I32(1);
        I32(0);
        queue_.push_back({m.root, rootId});
        while (!queue_.empty()) {
            // Copies the entry before pop_front destroys it. The id travels with the object
            // because another lookup could use up a number.
            auto [o, id] = queue_.front();
            queue_.pop_front();
            Queued(*o, id);
        }
        Byte(kMessageEnd);
    }

private:
    void Byte(uint8_t b) { out_.WriteByte(b); }
    void Le(uint64_t v, size_t n) {
        uint8_t b[8];
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
        out_.Write(b, n);
    }
    void I32(int32_t v) { Le(static_cast<uint32_t>(v), 4); }
    void String(std::string_view s) {
        // Length as a 7-bit varint, one byte per write, as the serializer's writer does it.
        auto n = static_cast<uint32_t>(s.size());
        // Runs at least once, so an empty string still gets its zero length byte. 300 goes out as
        // ac 02.
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            Byte(n ? (b | 0x80) : b);
        } while (n);
        const auto* p = reinterpret_cast<const uint8_t*>(s.data());
        for (size_t i = 0; i < s.size(); i += kTextChunk) out_.Write(p + i, std::min(kTextChunk, s.size() - i));
    }

    // Writes a value without any type code. The text of a Char has no length in front, while a
    // Decimal goes out as a string with one.
    void Raw(const Value& v) {
        if (v.type == PrimitiveType::Char) {
            const std::string& t = v.object->text;
            out_.Write(reinterpret_cast<const uint8_t*>(t.data()), t.size());
        } else if (v.type == PrimitiveType::Decimal) {
            String(v.object->text);
        } else {
            Le(v.bits, PrimitiveSize(v.type));
        }
    }

    // Ids come from the serializer's id generator: a lookup that does not repeat the one just
    // before takes the next number even when the object already has an id, so some numbers go
    // unused. Value objects take a number without a lookup.
    enum KeyKind { kNoKey, kObjectKey, kStringKey, kLibraryKey };
    template <class Map, class Key>
    int32_t Lookup(Map& ids, const Key& key, KeyKind kind, bool& isNew) {
        if (prevKind_ == kind && prevKey_ == Hashable(key)) {
            isNew = false;
            return prevId_;
        }
        // Looking up new objects A and B and then A again gives 1, 2 and 1, but the third call has
        // used up number 3, so the next new object gets 4. Looking up A twice in a row uses one
        // number.
        int32_t candidate = next_++;
        auto [it, inserted] = ids.emplace(key, candidate);
        isNew = inserted;
        prevKind_ = kind;
        prevKey_ = Hashable(key);
        prevId_ = it->second;
        return it->second;
    }
    // Turns the pointer's own bytes into a string, so prevKey_ can remember an object as well as a
    // text; prevKind_ keeps the two from being confused.
    static std::string Hashable(const Object* o) { return std::string(reinterpret_cast<const char*>(&o), sizeof o); }
    static const std::string& Hashable(const std::string& s) { return s; }

    void Library(const std::string& name) {
        // A known library returns before Lookup, so it uses no number and leaves the remembered
        // key alone.
        if (name.empty() || libraries_.count(name)) return;
        bool isNew;
        int32_t id = Lookup(libraries_, name, kLibraryKey, isNew);
        Byte(kBinaryLibrary);
        I32(id);
        String(name);
    }

    void AdditionalInfo(const MemberType& t) {
        switch (t.kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: Byte(static_cast<uint8_t>(t.primitive)); break;
            case BinaryType::SystemClass: String(t.className); break;
            case BinaryType::Class:
                String(t.className);
                // Library must have run for this name before, or at() throws; both callers see to
                // that.
                I32(libraries_.at(t.library));
                break;
            default: break;
        }
    }

    void Class(const Object& o, int32_t id) {
        const ClassInfo& c = *o.cls;
        // Checked before any byte of the record goes out, since the loops below index the three
        // lists together.
        if (o.members.size() != c.memberNames.size() || c.memberTypes.size() != c.memberNames.size())
            throw std::invalid_argument("an object's members do not match its class " + c.name);
        // Libraries go out before the record that names them: the class's own, then its members'.
        Library(c.library);
        for (const MemberType& t : c.memberTypes)
            if (t.kind == BinaryType::Class) Library(t.library);
        // Classes are matched by the address of their ClassInfo, so two equal descriptions held
        // apart are each written in full.
        auto known = metadata_.find(&c);
        if (known != metadata_.end()) {
            Byte(kClassWithId);
            I32(id);
            I32(known->second);
        } else {
            // Recorded before the members are written, so a value object of the same class inside
            // them can already refer to this id.
            metadata_[&c] = id;
            Byte(c.library.empty() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
            I32(id);
            String(c.name);
            I32(static_cast<int32_t>(c.memberNames.size()));
            for (const std::string& n : c.memberNames) String(n);
            for (const MemberType& t : c.memberTypes) Byte(static_cast<uint8_t>(t.kind));
            // A second pass, because the format puts all kind bytes ahead of the extra type data.
            for (const MemberType& t : c.memberTypes) AdditionalInfo(t);
            if (!c.library.empty()) I32(libraries_.at(c.library));
        }
        for (size_t i = 0; i < c.memberTypes.size(); ++i) Member(c.memberTypes[i], o.members[i]);
    }

    // A member declared primitive goes out as bare bytes and must match its declared type, or the
    // reader would lose its place. Other values start with a record type.
    void Member(const MemberType& t, const Value& v) {
        if (t.kind == BinaryType::Primitive) {
            if (v.kind != Value::Kind::Primitive || v.type != t.primitive)
                throw std::invalid_argument("a primitive member holds " + v.Describe());
            Raw(v);
            return;
        }
        switch (v.kind) {
            case Value::Kind::Null: Byte(kObjectNull); return;
            case Value::Kind::Primitive:
                Byte(kMemberPrimitiveTyped);
                Byte(static_cast<uint8_t>(v.type));
                Raw(v);
                return;
            case Value::Kind::Object: ObjectValue(*v.object); return;
        }
    }

    void ObjectValue(const Object& o) {
        if (o.kind == Object::Kind::String) {
            bool isNew;
            // Strings are matched by text, not by object: the first occurrence is written in
            // place, and an equal text later becomes a reference to its id.
            int32_t id = Lookup(strings_, o.text, kStringKey, isNew);
            if (!isNew) {
                Byte(kMemberReference);
                I32(id);
                return;
            }
            Byte(kBinaryObjectString);
            I32(id);
            String(o.text);
            return;
        }
        if (o.kind == Object::Kind::Class && o.valueObject) {
            // Takes the next number and negates it: with next_ at 7 the object gets -7 and next_
            // becomes 8. Class then writes it in place, recursing for value objects inside it.
            Class(o, -next_++);
            return;
        }
        bool isNew;
        int32_t id = Lookup(ids_, &o, kObjectKey, isNew);
        // Queued on the first meeting only, so a shared or cyclic object is written once. The
        // reference goes out before its target.
        if (isNew) queue_.push_back({&o, id});
        Byte(kMemberReference);
        I32(id);
    }

    // Picks the shortest form: one null takes one byte, 2 to 255 take two, and longer runs take
    // five. Zero writes nothing.
    void NullRun(int32_t n) {
        if (n == 1) {
            Byte(kObjectNull);
        } else if (n > 1 && n < 256) {
            Byte(kObjectNullMultiple256);
            Byte(static_cast<uint8_t>(n));
        } else if (n >= 256) {
            Byte(kObjectNullMultiple);
            I32(n);
        }
    }

    // Fills the gaps between stored elements with null runs. For length 5 and one element at 3, it
    // writes a run of three, the value, and one null. The indexes must be ascending, distinct and
    // below the length.
    void Elements(const Object& a) {
        int32_t next = 0;
        for (const auto& [index, v] : a.elements) {
            NullRun(index - next);
            Member(a.elementType, v);
            next = index + 1;
        }
        NullRun(a.length - next);
    }

    void Queued(const Object& o, int32_t id) {
        switch (o.kind) {
            case Object::Kind::Class: Class(o, id); return;
            case Object::Kind::PrimitiveArray: {
                Byte(kArraySinglePrimitive);
                I32(id);
                // The count comes from length and the data from raw, so the two must agree.
                I32(o.length);
                Byte(static_cast<uint8_t>(o.elementPrimitive));
                size_t size = PrimitiveSize(o.elementPrimitive);
                // Rounds the block down to whole elements. The element type must have a fixed
                // size, because a size of 0 would divide by zero here.
                size_t block = kArrayChunk / size * size;
                for (size_t i = 0; i < o.raw.size(); i += block) out_.Write(o.raw.data() + i, std::min(block, o.raw.size() - i));
                return;
            }
            case Object::Kind::Array: {
                const MemberType& t = o.elementType;
                // Arrays of strings and of plain objects have short records of their own; other
                // element types need the general array record, which spells out shape, rank and
                // type.
                if (t.kind == BinaryType::String || t.kind == BinaryType::Object) {
                    Byte(t.kind == BinaryType::String ? kArraySingleString : kArraySingleObject);
                    I32(id);
                    I32(o.length);
                } else {
                    // Must come before the array's type byte, as a library record cannot stand in
                    // the middle of another record.
                    if (t.kind == BinaryType::Class) Library(t.library);
                    bool jagged = t.kind == BinaryType::ObjectArray || t.kind == BinaryType::StringArray || t.kind == BinaryType::PrimitiveArray;
                    Byte(kBinaryArray);
                    I32(id);
                    Byte(jagged ? 1 : 0);
                    I32(1);
                    I32(o.length);
                    Byte(static_cast<uint8_t>(t.kind));
                    AdditionalInfo(t);
                }
                Elements(o);
                return;
            }
            // ObjectValue writes strings in place and Run demands a class as root, so strings do
            // not enter the queue.
            case Object::Kind::String: throw std::invalid_argument("a string cannot be written by reference before its text");
        }
    }

    GrowableBuffer& out_;
    int32_t next_ = 1;
    KeyKind prevKind_ = kNoKey;
    std::string prevKey_;
    int32_t prevId_ = 0;
    std::unordered_map<const Object*, int32_t> ids_;
    std::unordered_map<std::string, int32_t> strings_;
    std::unordered_map<std::string, int32_t> libraries_;
    // Maps a class to the id of the object whose record carries its full description.
    std::unordered_map<const ClassInfo*, int32_t> metadata_;
    std::deque<std::pair<const Object*, int32_t>> queue_;
};

}  // namespace

// A new Writer per call starts the ids at 1 again and forgets earlier strings and classes, so each
// message stands on its own.
void Write(const Message& message, GrowableBuffer& out) { Writer(out).Run(message); }

}  // namespace engine::nrbf
