// Arbitrary text into the Base64 decoder: it either decodes, and then encoding gives the same
// text back without its white space (only one spelling is accepted), or throws Base64Error.
// Arbitrary bytes encode and decode back to themselves.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "engine/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string compact;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    try {
        if (engine::Base64Encode(engine::Base64Decode(text)) != compact) __builtin_trap();
    } catch (const engine::Base64Error&) {
    }
    std::span<const uint8_t> bytes(data, size);
    auto back = engine::Base64Decode(engine::Base64Encode(bytes));
    if (!std::equal(back.begin(), back.end(), bytes.begin(), bytes.end())) __builtin_trap();
    return 0;
}
