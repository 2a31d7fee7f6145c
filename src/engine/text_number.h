#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Reads a 32-bit decimal integer the way the platform's integer parse does: surrounding white
// space and one leading sign allowed, nothing else. False (and `out` untouched) otherwise.
bool ParseInt32(const std::string& text, int32_t& out);

}  // namespace engine
