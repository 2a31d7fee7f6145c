/*
 * Checks the Base64 codec against tables of text and bytes. Encoding must give padded text in the
 * standard alphabet; decoding must reverse it, ignoring spaces, tabs and line breaks, and must
 * throw Base64Error with a telling message for other input.
 */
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
    // The bytes fb ff bf split into the six-bit values 62, 63, 62, 63, which exercises both "+"
    // and "/". The zero bytes show that length is kept even when the data is all zeros.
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

TEST(Base64, SkipsSpacesTabsAndLineBreaksAnywhere) {
    const char* cases[] = {"Zm9vYmFy\n", "Zm9v\nYmFy", "Zm9v\r\nYmFy\r\n", " Zm9v YmFy ", "Z\tm 9\nv\rY m F y",
                           "\n\n\nZm9vYmFy"};
    for (const char* text : cases) EXPECT_EQ(Base64Decode(text), Bytes("foobar")) << text;
    // White space may even separate the two padding signs.
    EXPECT_EQ(Base64Decode("Zm9v Yg=\n="), Bytes("foob"));
    EXPECT_EQ(Base64Decode(" \r\n\t"), Bytes(""));
}

TEST(Base64, RejectsAnythingButTheCanonicalForm) {
    struct Case {
        const char* text;
        const char* why;
    };
    // In "Zh==", "h" is 33, binary 100001; one byte needs only its top two bits, so the low four
    // must be zero, as they are in "g" (32).
    const Case cases[] = {
        {"Zg=", "multiple of 4"},             // padding cut short
        {"Zm9v\nZm8", "multiple of 4"},      // white space does not count
        {"Zm9v\vZm=", "byte 0x0b at position 4"},  // nor is every control character white space
        {"Zm9v\fZm=", "byte 0x0c at position 4"},
        {"Zm9v\xc2\xa0Zm", "byte 0xc2 at position 4"},  // a no-break space
        {"Zm 9v-m8=", "'-' at position 5"},   // positions count the skipped spaces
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
            // Reached only when decoding returned without throwing.
            ADD_FAILURE() << c.text << " decoded";
        } catch (const Base64Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << c.text << ": " << e.what();
        }
    }
}
