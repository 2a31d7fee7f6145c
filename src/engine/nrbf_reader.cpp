/*
 * Parses the bytes of an MS-NRBF message into a graph of objects and throws FormatError when they
 * break the format. One cursor moves forward through the header and then record by record,
 * descending into records nested inside members and array elements. References may point to
 * objects that come later, so they are collected on the way and resolved after the end record,
 * when the ids are all known. Library names and class descriptions are the opposite case: they
 * must be defined before a record uses them.
 */
#include <fmt/format.h>
#include <unordered_map>
#include <unordered_set>

#include "engine/nrbf.h"
#include "engine/nrbf_format.h"

namespace engine::nrbf {
namespace {

// Decodes each sequence to its code point so that the ranges can be checked. For e2 82 ac, cp goes
// from 0x2 to 0x82 to 0x20ac, which is valid. An empty string passes.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<uint8_t>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n;
        uint32_t cp;
        // Lead bytes c0 and c1 could only start overlong forms of ASCII, so leaving them out here
        // means two-byte sequences need no range check below.
        if (c >= 0xc2 && c <= 0xdf) { n = 2; cp = c & 0x1f; }
        else if (c >= 0xe0 && c <= 0xef) { n = 3; cp = c & 0x0f; }
        else if (c >= 0xf0 && c <= 0xf4) { n = 4; cp = c & 0x07; }
        else return false;
        // A sequence cut off by the end of the string fails here, before the loop would index past
        // it.
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            auto cc = static_cast<uint8_t>(s[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += n;
    }
    return true;
}

// Holds the state of one parse. The cursor p_ never passes the end of d_, because the reads go
// through Need or an equal check first; the subtractions in Need and Remaining depend on that.
class Reader {
public:
    Reader(std::span<const uint8_t> bytes, Message& m) : d_(bytes), m_(m) {}

    void Run() {
        if (d_.empty()) throw FormatError("the message is empty");
        if (U8("the header") != kHeader) throw Error(0, "the message does not start with a serialization header");
        int32_t rootId = I32("the header");
        I32("the header");  // the header id: -1 for a serializer's message, anything for remoting
        int32_t major = I32("the header");
        int32_t minor = I32("the header");
        if (major != 1 || minor != 0) throw Error(p_, fmt::format("the format version is {}.{}, not 1.0", major, minor));
        for (;;) {
            // Taken before the type byte is read, so that errors point at the start of the record.
            size_t at = p_;
            uint8_t rt = U8("the next record");
            if (rt == kMessageEnd) break;
            if (rt == kBinaryLibrary) {
                Library();
                continue;
            }
            switch (rt) {
                case kClassWithId:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembersAndTypes: ClassRecord(rt, at, 1); break;
                case kBinaryObjectString: StringRecord(); break;
                case kBinaryArray:
                case kArraySinglePrimitive:
                case kArraySingleObject:
                case kArraySingleString: ArrayRecord(rt, at, 1); break;
                default: throw Error(at, Unexpected(rt, "at the top level of a message"));
            }
        }
        // Each fixup fills the slot left with a null object pointer by ReadValue. By now the
        // vectors have stopped growing, so the stored positions are final.
        for (const Fixup& f : fixups_) {
            auto it = objects_.find(f.id);
            if (it == objects_.end())
                throw Error(f.at, fmt::format("a reference to object {}, which the message does not hold", f.id));
            // Objects written in place are values; a reference to one could make it hold itself.
            if (it->second->valueObject)
                throw Error(f.at, fmt::format("a reference to object {}, which is written in place", f.id));
            (f.element ? f.owner->elements[f.index].second : f.owner->members[f.index]).object = it->second;
        }
        // The root can be any registered record, so it too is looked up once the whole message has
        // been read.
        auto root = objects_.find(rootId);
        if (root == objects_.end())
            throw FormatError(fmt::format("the header names root object {}, which the message does not hold", rootId));
        if (root->second->kind != Object::Kind::Class)
            throw FormatError(fmt::format("the root is {}, not an object of a class", root->second->Describe()));
        m_.root = root->second;
        // The size includes the end record; bytes after it are neither read nor refused.
        m_.size = p_;
    }

private:
    // A reference waiting for its target. It stores a position and not a pointer to the Value,
    // since the vector may reallocate as it grows. For an element, index is the position in the
    // sparse elements list: after three nulls, a reference in array slot 3 has index 0.
    struct Fixup {
        Object* owner;
        bool element;
        size_t index;
        int32_t id;
        size_t at;
    };

    static FormatError Error(size_t at, const std::string& what) {
        return FormatError(fmt::format("{} (byte {})", what, at));
    }

    static std::string Unexpected(uint8_t rt, const char* where) {
        switch (rt) {
            case kSystemClassWithMembers:
            case kClassWithMembers:
                return fmt::format("record type {} (a class without member types) is not supported", rt);
            case kMethodCall:
            case kMethodReturn: return "a remoting method call or return is not a stored object";
            case kObjectNullMultiple256:
            case kObjectNullMultiple: return fmt::format("a run of nulls stands {}", where);
            default: return fmt::format("record type {} is not expected {}", rt, where);
        }
    }

    // Compares by subtraction because p_ + n could wrap around for a huge n.
    void Need(size_t n, const char* what) const {
        if (d_.size() - p_ < n)
            throw FormatError(fmt::format("the message ends early, in {} (byte {} of {})", what, p_, d_.size()));
    }
    size_t Remaining() const { return d_.size() - p_; }
    uint8_t Peek(const char* what) const {
        Need(1, what);
        return d_[p_];
    }
    uint8_t U8(const char* what) {
        Need(1, what);
        return d_[p_++];
    }
    // Assembles n bytes, least significant first, whatever the host's byte order: 01 02 00 00
    // gives 0x0201, or 513. n may be at most 8.
    uint64_t Le(size_t n, const char* what) {
        Need(n, what);
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint64_t{d_[p_ + i]} << (8 * i);
        p_ += n;
        return v;
    }
    // Narrowing to 32 bits before the sign change makes ff ff ff ff come out as -1.
    int32_t I32(const char* what) { return static_cast<int32_t>(static_cast<uint32_t>(Le(4, what))); }
    // A primitive type code as a member type, an array element type or a typed value may carry.
    PrimitiveType PrimitiveCode(const char* what) {
        uint8_t t = U8(what);
        // MS-NRBF leaves code 4 unused, and 17 and 18 are Null and String, which Primitive could
        // not read as a payload. The cursor has already moved, so p_ - 1 is the code's own byte.
        if (t < 1 || t > 16 || t == 4) throw Error(p_ - 1, fmt::format("primitive type {} is not valid here", t));
        return static_cast<PrimitiveType>(t);
    }
    int32_t Count(const char* what) {
        size_t at = p_;
        int32_t n = I32(what);
        if (n < 0) throw Error(at, fmt::format("{} is negative ({})", what, n));
        return n;
    }

    // The length comes first as a varint with seven bits per byte, low bits first: ac 02 is 44 +
    // (2 << 7) = 300.
    std::string String(const char* what) {
        size_t at = p_;
        uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b = U8(what);
            // The fifth byte has room for three more bits, which caps the length at 2^31 - 1. A
            // set continuation bit also exceeds 0x07, so the loop cannot go on to a sixth byte.
            if (shift == 28 && b > 0x07) throw Error(at, fmt::format("the length of {} is malformed", what));
            len |= uint32_t{b & 0x7fu} << shift;
            if (!(b & 0x80)) break;
        }
        // Checked before the string is built, so a false length fails without a large allocation.
        Need(len, what);
        std::string s(reinterpret_cast<const char*>(d_.data() + p_), len);
        p_ += len;
        if (!IsValidUtf8(s)) throw Error(at, fmt::format("{} is not valid UTF-8", what));
        return s;
    }

    // Holds the text of a Char or Decimal value. It gets no id and is not registered, so no
    // reference can reach it.
    Object& TextObject(std::string text) {
        Object& o = m_.Add(Object::Kind::String);
        o.text = std::move(text);
        return o;
    }

    Value Primitive(PrimitiveType t, const char* what) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.type = t;
        if (t == PrimitiveType::Char) {
            size_t at = p_;
            uint8_t lead = Peek(what);
            // A Char has no length prefix; its lead byte tells the size. A stray continuation byte
            // such as 0x80 is taken as a two-byte lead here and then refused by IsValidUtf8.
            size_t n = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
            Need(n, what);
            std::string s(reinterpret_cast<const char*>(d_.data() + p_), n);
            p_ += n;
            if (!IsValidUtf8(s)) throw Error(at, fmt::format("{} is not a valid UTF-8 character", what));
            v.object = &TextObject(std::move(s));
        } else if (t == PrimitiveType::Decimal) {
            v.object = &TextObject(String(what));
        } else {
            // PrimitiveCode has kept out Null and String, so the size is 1, 2, 4 or 8 here and the
            // bits are stored uninterpreted.
            v.bits = Le(PrimitiveSize(t), what);
        }
        return v;
    }

    // Makes an object reachable by id. Zero and repeated ids are refused; negative ids are
    // accepted, and the writer gives them to objects written in place.
    void Register(Object& o, size_t at) {
        if (o.id == 0) throw Error(at, "a record has the object id 0");
        if (!objects_.emplace(o.id, &o).second) throw Error(at, fmt::format("two records share the object id {}", o.id));
    }

    void Library() {
        // Both callers have consumed the type byte already, so the record starts one byte back.
        size_t at = p_ - 1;
        int32_t id = I32("a library record");
        std::string name = String("a library name");
        if (name.empty()) throw Error(at, "a library record has an empty name");
        if (!libraries_.emplace(id, std::move(name)).second)
            throw Error(at, fmt::format("two libraries share the id {}", id));
    }

    const std::string& LibraryName(int32_t id, size_t at) {
        auto it = libraries_.find(id);
        if (it == libraries_.end())
            throw Error(at, fmt::format("library {} is used before any record defines it", id));
        return it->second;
    }

    // Reads what follows a kind byte: a primitive code, a class name, or a class name with a
    // library id. Other kinds have nothing more to read.
    MemberType TypeInfo(uint8_t kind, size_t at) {
        MemberType t;
        if (kind > 7) throw Error(at, fmt::format("member type kind {} is not valid", kind));
        t.kind = static_cast<BinaryType>(kind);
        switch (t.kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: t.primitive = PrimitiveCode("a member's primitive type"); break;
            case BinaryType::SystemClass: t.className = String("a member's class name"); break;
            case BinaryType::Class: {
                t.className = String("a member's class name");
                // Saved in its own statement because the order in which call arguments are
                // evaluated is unspecified, and I32 moves p_.
                size_t libAt = p_;
                t.library = LibraryName(I32("a member's library id"), libAt);
                break;
            }
            default: break;
        }
        return t;
    }

    // The layout goes by columns: all member names, then all kind bytes, then the extra type data
    // of the members that have any, and last the library id. Reading it member by member would
    // misplace the cursor.
    std::shared_ptr<const ClassInfo> ClassMetadata(bool withLibrary) {
        auto info = std::make_shared<ClassInfo>();
        info->name = String("a class name");
        size_t at = p_;
        int32_t count = Count("the member count");
        // A member takes at least one byte for its name's length, so a larger count is false. This
        // bounds the reserve calls that follow.
        if (static_cast<size_t>(count) > Remaining())
            throw Error(at, fmt::format("class {} claims {} members, more than the message has bytes left", info->name, count));
        std::unordered_set<std::string> seen;
        info->memberNames.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            size_t nameAt = p_;
            std::string name = String("a member name");
            if (!seen.insert(name).second)
                throw Error(nameAt, fmt::format("class {} has the member {} twice", info->name, name));
            info->memberNames.push_back(std::move(name));
        }
        Need(static_cast<size_t>(count), "the member types");
        // The kind bytes stand together ahead of the extra data, so they are set aside first and
        // TypeInfo can then read from the cursor.
        std::vector<uint8_t> kinds(d_.begin() + static_cast<std::ptrdiff_t>(p_),
                                   d_.begin() + static_cast<std::ptrdiff_t>(p_) + count);
        size_t kindsAt = p_;
        p_ += static_cast<size_t>(count);
        info->memberTypes.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) info->memberTypes.push_back(TypeInfo(kinds[static_cast<size_t>(i)], kindsAt + static_cast<size_t>(i)));
        if (withLibrary) {
            size_t libAt = p_;
            info->library = LibraryName(I32("a class's library id"), libAt);
        }
        return info;
    }

    // Reads a class record and its members, recursing through ReadValue for nested ones. The depth
    // limit keeps deeply nested input from exhausting the stack.
    Object& ClassRecord(uint8_t rt, size_t at, int depth) {
        if (depth > kMaxDepth) throw Error(at, fmt::format("records are nested more than {} deep", kMaxDepth));
        Object& o = m_.Add(Object::Kind::Class);
        o.id = I32("a class record");
        if (rt == kClassWithId) {
            size_t metaAt = p_;
            int32_t metaId = I32("a class record");
            // The id names an earlier object, and its description is shared, not copied. That
            // object may itself have borrowed the description, since line by line each class
            // record stores one under its own id.
            auto it = metadata_.find(metaId);
            if (it == metadata_.end())
                throw Error(metaAt, fmt::format("a record takes its member types from object {}, which no earlier record described", metaId));
            o.cls = it->second;
        } else {
            o.cls = ClassMetadata(rt == kClassWithMembersAndTypes);
        }
        // Registration and metadata come before the members, so a record nested in them can
        // already take its member types from this object. Register goes first so that a duplicate
        // id throws before it replaces an earlier description.
        Register(o, at);
        metadata_[o.id] = o.cls;
        const ClassInfo& info = *o.cls;
        // Each member value takes at least one byte. Without this check a short record that
        // borrows a large class could reserve far more than the message can fill.
        if (info.memberTypes.size() > Remaining())
            throw Error(at, fmt::format("the message ends early, in the members of class {}", info.name));
        o.members.reserve(info.memberTypes.size());
        // ReadValue takes members.size() as the slot of a reference, so each value must be
        // appended before the next one is read.
        for (size_t i = 0; i < info.memberTypes.size(); ++i) o.members.push_back(ReadValue(info.memberTypes[i], o, false, depth));
        return o;
    }

    Object& StringRecord() {
        size_t at = p_ - 1;
        Object& s = m_.Add(Object::Kind::String);
        s.id = I32("a string record");
        s.text = String("a string");
        Register(s, at);
        return s;
    }

    // Turns the array into a PrimitiveArray whose elements stay as unconverted little-endian
    // bytes; three Int32 values give 12 bytes in raw.
    void RawElements(Object& a, PrimitiveType t, size_t at) {
        size_t size = PrimitiveSize(t);
        if (size == 0) throw Error(at, fmt::format("arrays of {} are not supported", PrimitiveTypeName(t)));
        a.kind = Object::Kind::PrimitiveArray;
        a.elementPrimitive = t;
        // The product is taken in 64 bits: a length of 2^31 - 1 with eight-byte elements would
        // overflow 32.
        if (static_cast<uint64_t>(a.length) * size > Remaining())
            throw Error(at, fmt::format("an array claims {} elements of {}, more than the message has bytes left", a.length, PrimitiveTypeName(t)));
        a.raw.assign(d_.begin() + static_cast<std::ptrdiff_t>(p_), d_.begin() + static_cast<std::ptrdiff_t>(p_ + a.length * size));
        p_ += static_cast<size_t>(a.length) * size;
    }

    // Library records may stand directly before a value. Peek throws at the end of the input, so
    // on return there is at least one byte to read.
    void SkipLibraries() {
        while (Peek("a value") == kBinaryLibrary) {
            ++p_;
            Library();
        }
    }

    // Stores just the slots that are not null, in ascending order, as Object::Element needs. For
    // length 5 with a run of three nulls, a string and a null, i goes 0, 3, 4, 5 and elements
    // holds one pair with index 3. The length is not compared with the bytes left, because a
    // five-byte run can fill a very long array.
    void Elements(Object& a, int depth) {
        for (int32_t i = 0; i < a.length;) {
            SkipLibraries();
            size_t at = p_;
            uint8_t rt = d_[p_];
            if (rt == kObjectNullMultiple256 || rt == kObjectNullMultiple) {
                ++p_;
                int32_t run = rt == kObjectNullMultiple256 ? U8("a run of nulls") : I32("a run of nulls");
                // A run of zero would not advance the array, and one longer than the free slots
                // would pass its end.
                if (run < 1 || run > a.length - i)
                    throw Error(at, fmt::format("a run of {} nulls does not fit the {} slots left in an array", run, a.length - i));
                i += run;
                continue;
            }
            Value v = ReadValue(a.elementType, a, true, depth);
            // A pending reference has kind Object although its pointer is still null, so it is
            // stored and its fixup index stays right.
            if (v.kind != Value::Kind::Null) a.elements.emplace_back(i, v);
            ++i;
        }
    }

    Object& ArrayRecord(uint8_t rt, size_t at, int depth) {
        if (depth > kMaxDepth) throw Error(at, fmt::format("records are nested more than {} deep", kMaxDepth));
        Object& a = m_.Add(Object::Kind::Array);
        a.id = I32("an array record");
        // The id is registered before the contents are read, so a record inside the array cannot
        // reuse it.
        Register(a, at);
        if (rt == kArraySinglePrimitive) {
            a.length = Count("an array length");
            RawElements(a, PrimitiveCode("an array's element type"), at);
            return a;
        }
        if (rt == kBinaryArray) {
            uint8_t shape = U8("an array record");
            size_t rankAt = p_;
            int32_t rank = I32("an array's rank");
            if (shape > 5) throw Error(rankAt - 1, fmt::format("array shape {} is not valid", shape));
            // Shapes 0 and 1 are the single and the jagged array. Both are read alike, with one
            // length and no lower bound.
            if ((shape != 0 && shape != 1) || rank != 1)
                throw Error(rankAt, "multi-dimensional arrays and arrays with lower bounds are not supported");
            a.length = Count("an array length");
            size_t typeAt = p_;
            a.elementType = TypeInfo(U8("an array's element type"), typeAt);
            // Primitive elements have no record type bytes, so they are copied as a block and do
            // not go through Elements.
            if (a.elementType.kind == BinaryType::Primitive) {
                RawElements(a, a.elementType.primitive, at);
                return a;
            }
        } else {
            a.length = Count("an array length");
            a.elementType = rt == kArraySingleString ? MemberType::String() : MemberType{};
        }
        Elements(a, depth);
        return a;
    }

    Value ReadValue(const MemberType& t, Object& owner, bool element, int depth) {
        // A member declared primitive is just its bytes, with no record type in front, so nothing
        // may be skipped or peeked at before this.
        if (t.kind == BinaryType::Primitive) return Primitive(t.primitive, "a member value");
        SkipLibraries();
        size_t at = p_;
        uint8_t rt = U8("a value");
        switch (rt) {
            case kMemberReference: {
                int32_t id = I32("a reference");
                // The value is appended after this function returns, so the current size is the
                // position it will get.
                size_t index = element ? owner.elements.size() : owner.members.size();
                fixups_.push_back({&owner, element, index, id, at});
                return {Value::Kind::Object, PrimitiveType::Null, 0, nullptr};
            }
            case kObjectNull: return Value::Null();
            case kBinaryObjectString: return Value::Of(StringRecord());
            case kMemberPrimitiveTyped: return Primitive(PrimitiveCode("a typed primitive"), "a typed primitive");
            case kClassWithId:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes: {
                Object& o = ClassRecord(rt, at, depth + 1);
                // Marks the object as part of its owner, which makes Run refuse references to it.
                // Strings and arrays found in place are not marked and can be referenced.
                o.valueObject = true;
                return Value::Of(o);
            }
            case kBinaryArray:
            case kArraySinglePrimitive:
            case kArraySingleObject:
            case kArraySingleString: return Value::Of(ArrayRecord(rt, at, depth + 1));
            default: throw Error(at, Unexpected(rt, element ? "as an array element" : "as a member value"));
        }
    }

    std::span<const uint8_t> d_;
    size_t p_ = 0;
    Message& m_;
    std::unordered_map<int32_t, std::string> libraries_;
    std::unordered_map<int32_t, Object*> objects_;
    // Keyed by the id of each class object read so far, including those that borrowed their
    // description.
    std::unordered_map<int32_t, std::shared_ptr<const ClassInfo>> metadata_;
    std::vector<Fixup> fixups_;
};

}  // namespace

// If Run throws, the partly filled message is destroyed and the caller gets just the exception.
Message Read(std::span<const uint8_t> bytes) {
    Message m;
    Reader(bytes, m).Run();
    return m;
}

}  // namespace engine::nrbf
