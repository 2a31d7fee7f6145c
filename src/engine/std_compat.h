#pragma once
// Standard-library pieces some toolchains we build with lack: the browser build's libc++ has
// neither std::bit_cast nor std::from_chars or std::to_chars for floats. Where the library has
// them, they are used.
#include <bit>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

#include <fmt/format.h>

namespace engine {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To BitCast(const From& from) {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
#endif
}

struct FloatParse {
    const char* end;
    std::errc ec;
};

// std::from_chars(first, last, float&) for a plain decimal number, rounded correctly.
inline FloatParse ParseFloat(const char* first, const char* last, float& value) {
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(first, last, value);
    return {end, ec};
#else
    // strtof reads the same numbers (and a few more, which callers reject by the end pointer),
    // correctly rounded; it needs a terminated copy.
    std::string text(first, last);
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    float f = std::strtof(text.c_str(), &end);
    const char* stop = first + (end - text.c_str());
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = f;
    return {stop, std::errc{}};
#endif
}

// std::to_chars(first, last, value).ptr for a float: the shortest text that reads back as it.
inline char* FloatToChars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value).ptr;
#else
    return fmt::format_to_n(first, static_cast<size_t>(last - first), "{}", value).out;
#endif
}

}  // namespace engine
