/*
 * Turns bytes into padded Base64 text and back, refusing text the encoder could not have produced,
 * white space aside. Both directions share one alphabet: the encoder indexes it, and the decoder
 * reads an inverse table built from it at compile time. Decoding drops white space, checks the
 * length, then the characters, and only then assembles bytes, so the last loop looks up values
 * without testing them.
 */
#include "engine/base64.h"

#include <array>
#include <fmt/format.h>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> t{};
    // -1 marks bytes outside the alphabet. '=' is one of them, so padding among the data fails the
    // same test.
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kDecode = MakeDecodeTable();

std::string Describe(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7f) return fmt::format("'{}'", c);
    return fmt::format("byte 0x{:02x}", u);
}

// The platform the records come from skips these four wherever they stand.
bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One byte left, 0x4D, gives indices 19 and 16, hence "TQ=="; two bytes left give three
        // characters and one '='.
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= uint32_t{bytes[i + 1]} << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::vector<uint8_t> Base64Decode(std::string_view input) {
    // Positions in messages are those of the input as given, white space included.
    std::string text;
    std::vector<size_t> at;
    text.reserve(input.size());
    at.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        if (IsBase64Space(input[i])) continue;
        text += input[i];
        at.push_back(i);
    }
    if (text.size() % 4 != 0)
        throw Base64Error(fmt::format("Base64 text has {} characters besides white space, not a multiple of 4", text.size()));
    size_t padding = 0;
    // The length is a multiple of 4 here, so a nonempty text has a second-last character. A third
    // '=' counts as data and is refused below.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    size_t dataChars = text.size() - padding;
    for (size_t i = 0; i < dataChars; ++i) {
        if (kDecode[static_cast<uint8_t>(text[i])] < 0) {
            throw Base64Error(text[i] == '='
                                  ? fmt::format("Base64 padding '=' at position {} is not at the end", at[i])
                                  : fmt::format("{} at position {} is not a Base64 character", Describe(text[i]), at[i]));
        }
    }
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < dataChars; ++i) {
        acc = (acc << 6) | static_cast<uint32_t>(kDecode[static_cast<uint8_t>(text[i])]);
        bits += 6;
        // acc keeps only the bits not yet written. For "TQ==", 19 and 16 make the 12 bits 0x4D0:
        // 0x4D goes out and four zero bits stay.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    // Only one encoding of the bytes is accepted: the bits the padding drops must be zero.
    if (acc != 0) throw Base64Error("Base64 text has nonzero bits before its padding");
    return out;
}

}  // namespace engine
