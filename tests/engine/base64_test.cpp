#include "engine/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Base64Decode;
using engine::Base64Encode;
using engine::Base64Error;

namespace {
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    };
    const Case cases[] = {
        {Bytes(""), ""},           {Bytes("f"), "Zg=="},         {Bytes("fo"), "Zm8="},
        {Bytes("foo"), "Zm9v"},    {Bytes("foob"), "Zm9vYg=="},  {Bytes("fooba"), "Zm9vYmE="},
        {Bytes("foobar"), "Zm9vYmFy"}, {{0xfb, 0xff, 0xbf}, "+/+/"}, {{0x00, 0x00}, "AAA="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64, RejectsAnythingButTheCanonicalForm) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"Zg=", "multiple of 4"},             // padding cut short
        {"Zm9vYmFy\n", "multiple of 4"},      // a line break
        {"Zm9v\nZm8", "byte 0x0a at position 4"},
        {"Zm9v Zm8", "byte 0x20 at position 4"},
        {"Zm-v", "'-' at position 2"},        // the URL-safe alphabet
        {"Zm_v", "'_' at position 2"},
        {"Zg=a", "'=' at position 2 is not at the end"},
        {"Zm9vYg==Zm9v", "'=' at position 6 is not at the end"},
        {"====", "'=' at position 0 is not at the end"},
        {"Zh==", "nonzero bits"},             // "Zg==" spelled with stray low bits
        {"Zm9=", "nonzero bits"},
    };
    for (const Case& c : cases) {
        try {
            Base64Decode(c.text);
            ADD_FAILURE() << c.text << " decoded";
        } catch (const Base64Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << c.text << ": " << e.what();
        }
    }
}
