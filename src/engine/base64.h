#pragma once
// Base64 with the standard alphabet ("+" and "/"), "=" padding and no line breaks: the text form
// of the player's stored records. The decoder also skips spaces, tabs and line breaks anywhere,
// as the platform the records come from does, and accepts nothing else looser.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Base64Encode(std::span<const uint8_t> bytes);

// Throws Base64Error naming the first offending character (its position in `text` as given) or
// the bad length.
std::vector<uint8_t> Base64Decode(std::string_view text);

}  // namespace engine
