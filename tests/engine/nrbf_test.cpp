/*
 * Checks the reader and writer of the binary serialization format in both directions. Hand-built
 * byte sequences and damaged copies of real messages go through Read, which must return a message
 * or throw a FormatError; anything else thrown fails the test. Messages that were read are written
 * again and compared byte for byte or read once more, which shows that the object graph holds all
 * that the writer needs. Golden messages are stored as base64 text in the fixture folder, and some
 * carry bytes after their end record, so tests use the size reported by Read to find the real end.
 */
#include "engine/nrbf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base64.h"
#include "engine/growable_buffer.h"

using engine::nrbf::FormatError;
using engine::nrbf::Message;
using engine::nrbf::Object;
using engine::nrbf::Read;

namespace {

// Hand-made messages, byte by byte.
struct Bytes {
    // Each method appends to this buffer and returns the object, so a message reads as one chain
    // in record order. Nothing is validated, which is what makes broken messages possible.
    std::vector<uint8_t> v;
    Bytes& u8(uint8_t b) {
        v.push_back(b);
        return *this;
    }
    // Writes the lowest byte first. The cast to unsigned makes the shifts plain bit moves for
    // negative numbers too: -1 becomes four bytes of 0xff.
    Bytes& i32(int32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i)));
        return *this;
    }
    // Puts the length in front, seven bits per byte with the low bits first and the top bit set
    // while more follow. A length of 200 becomes 0xc8 0x01. The loop tests at its end, so an empty
    // string still gets its one zero byte.
    Bytes& str(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            v.push_back(n ? (b | 0x80) : b);
        } while (n);
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    // The defaults give a valid version 1.0 header whose root is object 1, so a test states only
    // the field it wants to spoil.
    Bytes& header(int32_t major = 1, int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(major).i32(0); }
    Bytes& library(int32_t id = 2) { return u8(12).i32(id).str("lib"); }
    // A class record of library 2 with one member `m` of kind `kind` (no additional info).
    Bytes& oneMemberClass(int32_t id, uint8_t kind) { return u8(5).i32(id).str("C").i32(1).str("m").u8(kind).i32(2); }
    Bytes& end() { return u8(11); }
};

// Extraction stops at the first white space, so a fixture has to hold its base64 text without line
// breaks.
std::vector<uint8_t> GoldenBytes(const std::string& name) {
    std::ifstream in(std::filesystem::path(FL_TEST_FIXTURES) / "nrbf" / (name + ".b64"));
    std::string text;
    in >> text;
    return engine::Base64Decode(text);
}

std::vector<uint8_t> Written(const Message& m) {
    engine::GrowableBuffer b;
    engine::nrbf::Write(m, b);
    return b.bytes();
}

// Returns "no error" when reading succeeds, so a wrongly accepted message shows up as text in the
// failure output. Exceptions other than FormatError pass through and fail the test.
std::string ErrorOf(const std::vector<uint8_t>& bytes) {
    try {
        Read(bytes);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(NrbfReader, MalformedMessagesAreCleanErrors) {
    // Builds a chain in which the member of each object is another object written in place. Every
    // level reuses the class description of object 1 and takes a fresh negative id (-2, -3 and so
    // on), so depth is the only thing wrong with it.
    auto nested = [](int depth) {
        Bytes b;
        b.header().library();
        b.oneMemberClass(1, 2);
        for (int i = 0; i < depth; ++i) b.u8(1).i32(-2 - i).i32(1);  // a value of class C, in place
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    // Apart from its one defect each message is kept well formed up to that point, so the expected
    // error is the first the reader can meet. The counts are huge on purpose: they have to be
    // checked against the bytes left before memory is reserved. In the malformed string length,
    // five bytes carry 35 set bits, more than an Int32 can hold.
    const Case cases[] = {
        {"empty", Bytes{}, "the message is empty"},
        {"no header", Bytes{}.end(), "does not start with a serialization header"},
        {"format 2.0", Bytes{}.header(2).end(), "the format version is 2.0, not 1.0"},
        {"header cut short", Bytes{}.u8(0).i32(1), "ends early, in the header"},
        {"no end record", Bytes{}.header().library(), "ends early, in the next record"},
        {"class without member types", Bytes{}.header().u8(3), "(a class without member types) is not supported"},
        {"remoting call", Bytes{}.header().u8(21), "method call"},
        {"unknown record", Bytes{}.header().u8(99), "record type 99 is not expected at the top level"},
        {"member value cut short", Bytes{}.header().library().u8(5).i32(1).str("C").i32(1).str("m").u8(0).u8(8).i32(2).u8(1).u8(2),
         "ends early, in a member value"},
        {"member count past the bytes", Bytes{}.header().library().u8(5).i32(1).str("C").i32(0x7fffffff),
         "claims 2147483647 members, more than the message has bytes left"},
        {"negative member count", Bytes{}.header().library().u8(5).i32(1).str("C").i32(-1), "the member count is negative"},
        {"string length of six bytes", Bytes{}.header().u8(6).i32(1).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x7f),
         "the length of a string is malformed"},
        {"string past the end", Bytes{}.header().u8(6).i32(1).u8(100).u8('a'), "ends early, in a string"},
        {"string not UTF-8", Bytes{}.header().u8(6).i32(1).str("\xc3\x28").end(), "a string is not valid UTF-8"},
        {"array past the end", Bytes{}.header().u8(15).i32(1).i32(0x10000000).u8(8).end(),
         "claims 268435456 elements of Int32, more than the message has bytes left"},
        {"array of a variable-size primitive", Bytes{}.header().u8(15).i32(1).i32(1).u8(3).u8('a').end(), "arrays of Char are not supported"},
        {"null run overruns its array", Bytes{}.header().u8(16).i32(1).i32(3).u8(13).u8(5).end(),
         "a run of 5 nulls does not fit the 3 slots left"},
        {"empty null run", Bytes{}.header().u8(16).i32(1).i32(3).u8(14).i32(0).end(), "a run of 0 nulls"},
        {"null run as a member", Bytes{}.header().library().oneMemberClass(1, 2).u8(13).u8(2).end(),
         "a run of nulls stands as a member value"},
        {"rank 2 array", Bytes{}.header().u8(7).i32(1).u8(2).i32(2).i32(1).i32(1).u8(2).end(), "multi-dimensional arrays"},
        {"reference to nothing", Bytes{}.header().library().oneMemberClass(1, 2).u8(9).i32(9).end(),
         "a reference to object 9, which the message does not hold"},
        {"reference to a value in place", Bytes{}.header().library().oneMemberClass(1, 2).u8(1).i32(-5).i32(1).u8(9).i32(-5).end(),
         "a reference to object -5, which is written in place"},
        {"two objects, one id", Bytes{}.header().u8(6).i32(1).str("a").u8(6).i32(1).str("b").end(), "two records share the object id 1"},
        {"object id 0", Bytes{}.header().u8(6).i32(0).str("a").end(), "a record has the object id 0"},
        {"library never defined", Bytes{}.header().u8(5).i32(1).str("C").i32(0).i32(7).end(), "library 7 is used before any record defines it"},
        {"two libraries, one id", Bytes{}.header().library(2).library(2).end(), "two libraries share the id 2"},
        {"metadata of nothing", Bytes{}.header().u8(1).i32(1).i32(4).end(), "takes its member types from object 4"},
        {"member kind 9", Bytes{}.header().library().u8(5).i32(1).str("C").i32(1).str("m").u8(9).i32(2).end(), "member type kind 9 is not valid"},
        {"primitive String as a member type", Bytes{}.header().library().u8(5).i32(1).str("C").i32(1).str("m").u8(0).u8(18).i32(2).end(),
         "primitive type 18 is not valid here"},
        {"member twice", Bytes{}.header().library().u8(5).i32(1).str("C").i32(2).str("m").str("m").u8(0).u8(0).u8(8).u8(8).i32(2).end(),
         "class C has the member m twice"},
        {"too deep", nested(40).end(), "records are nested more than 32 deep"},
        {"root is a string", Bytes{}.header().u8(6).i32(1).str("a").end(), "the root is a string, not an object of a class"},
        {"root missing", Bytes{}.header(1, 5).u8(6).i32(1).str("a").end(), "the header names root object 5"},
    };
    for (const Case& c : cases) {
        std::string error = ErrorOf(c.bytes.v);
        // Only a part of the message is searched for, so the text around it may change freely.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(NrbfReader, EveryTruncationOfARecordIsAnError) {
    std::vector<uint8_t> bytes = GoldenBytes("battle-populated");
    // Only cuts before the end record count as truncation; bytes behind it do not belong to the
    // message.
    size_t size = Read(bytes).size;
    // Starts at zero bytes and stops one short of the full message, so every possible cut is
    // tried.
    for (size_t n = 0; n < size; ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        EXPECT_THROW(Read(cut), FormatError) << n << " bytes";
    }
}

TEST(NrbfReader, BitFlipsEndInAMessageOrAFormatError) {
    for (const char* name : {"info-default", "version-old", "battle-populated"}) {
        std::vector<uint8_t> bytes = GoldenBytes(name);
        size_t size = Read(bytes).size;
        for (size_t i = 0; i < size; ++i) {
            // A low, a middle and the top bit of each byte. The top bit also turns string length
            // bytes into continued ones, and positive counts into negative ones.
            for (uint8_t bit : {uint8_t{0x01}, uint8_t{0x10}, uint8_t{0x80}}) {
                std::vector<uint8_t> flipped = bytes;
                flipped[i] ^= bit;
                try {
                    Message m = Read(flipped);
                    // Some flips only change a value and still give a readable message. Whatever
                    // the reader accepts, the writer must be able to handle as well.
                    Written(m);
                } catch (const FormatError&) {
                }
            }
        }
    }
}

TEST(NrbfReader, IgnoresEverythingAfterTheEndRecord) {
    std::vector<uint8_t> bytes = GoldenBytes("info-default");
    size_t size = Read(bytes).size;
    // Makes sure the fixture has bytes after its end record; otherwise cutting to size below would
    // remove nothing.
    ASSERT_LT(size, bytes.size());
    bytes.resize(size);
    // The new tail begins with 0x05, the type byte of a class record, so a reader that went on
    // past the end record would stumble over it.
    bytes.insert(bytes.end(), {0x05, 0xff, 0x00, 0x42});
    EXPECT_EQ(Read(bytes).size, size);
}

TEST(NrbfReader, ALongRunOfNullsTakesNoMemory) {
    Bytes msg;
    // The member m refers ahead to object 3, an array of 2147483647 slots, which a single run of
    // as many nulls fills exactly.
    msg.header().library().oneMemberClass(1, 2).u8(9).i32(3).u8(16).i32(3).i32(0x7fffffff).u8(14).i32(0x7fffffff).end();
    Message m = Read(msg.v);
    const Object* array = m.root->members[0].object;
    // The length is kept apart from the stored elements, so a few bytes of input cannot claim
    // gigabytes of memory.
    EXPECT_EQ(array->length, 0x7fffffff);
    EXPECT_TRUE(array->elements.empty());
}

TEST(NrbfWriter, WritesBackEveryGoldenBitForBit) {
    // The graph keeps list capacities, null slots and library names as read, so writing it
    // again must give the real serializer's bytes, buffer capacity and zero tail included.
    // Only the shared-strings records differ: there two equal strings were distinct objects.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FL_TEST_FIXTURES) / "nrbf")) {
        if (entry.path().extension() != ".b64") continue;
        std::string name = entry.path().stem().string();
        // Equal strings that were separate objects are not kept apart when written again, so these
        // fixtures cannot match byte for byte.
        if (name.find("shared-strings") != std::string::npos) continue;
        std::vector<uint8_t> bytes = GoldenBytes(name);
        EXPECT_EQ(Written(Read(bytes)), bytes) << name;
    }
}

TEST(NrbfWriter, ReferenceCyclesWriteOnceAndReadBack) {
    // Object 1 refers to itself; object 3 refers back to 1.
    Bytes b;
    // Object 1 has two members, self and other, both able to hold any object.
    b.header().library().u8(5).i32(1).str("C").i32(2).str("self").str("other").u8(2).u8(2).i32(2);
    // Member self refers to object 1 while that object is still being read, and other refers ahead
    // to object 3. Object 3 follows with the class description of object 1, pointing back to 1 and
    // holding a null.
    b.u8(9).i32(1).u8(9).i32(3).u8(1).i32(3).i32(1).u8(9).i32(1).u8(10).end();
    Message m = Read(b.v);
    EXPECT_EQ(m.root->members[0].object, m.root);
    std::vector<uint8_t> once = Written(m);
    Message again = Read(once);
    EXPECT_EQ(again.root->members[0].object, again.root);
    EXPECT_EQ(again.root->members[1].object->members[0].object, again.root);
    // Compared with the first writing and not with the hand-made bytes, so the test asks for a
    // stable result without requiring the ids chosen above.
    EXPECT_EQ(Written(again), once);
}
