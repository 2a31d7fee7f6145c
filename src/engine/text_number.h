#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Reads a 32-bit decimal integer the way the platform's integer parse does: surrounding white
// space and one leading sign allowed, nothing else. False (and `out` untouched) otherwise.
bool ParseInt32(const std::string& text, int32_t& out);

// Writes a single-precision number with exactly `decimals` decimals the way the platform's custom
// format "0.00" does: the number is first taken to 7 significant digits, and those digits are then
// rounded half away from zero (62.125 gives "62.13", 1.005 gives "1.01"). Infinities and NaN read
// "∞", "-∞" and "NaN".
std::string FormatFixed(float value, int decimals);

}  // namespace engine
