/*
 * Converts between text and numbers without using the locale for parsing integers. FormatFixed
 * works on a string of decimal digits instead of on the float, so that rounding happens in base
 * ten.
 */
#include "engine/text_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

bool ParseInt32(const std::string& text, int32_t& out) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsWhiteSpace(text[begin])) ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1])) --end;
    if (begin == end) return false;
    bool negative = false;
    if (text[begin] == '+' || text[begin] == '-') {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin == end) return false;
    long long value = 0;
    for (size_t i = begin; i < end; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // One past INT32_MAX is let through here so that -2147483648 can be read; the range check
        // after the sign rejects the positive one. Testing at each digit also keeps long input
        // from overflowing value.
        if (value > static_cast<long long>(INT32_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

}  // namespace engine

namespace engine {

std::string FormatFixed(float value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
    if (decimals < 0) decimals = 0;
    // Seven significant digits, correctly rounded: d.dddddde±x.
    char sci[32];
    std::snprintf(sci, sizeof sci, "%.6e", static_cast<double>(std::fabs(value)));
    std::string digits{sci[0]};
    digits.append(sci + 2, 6);
    // The exponent's sign is at index 9, after one digit, the point, six digits and the e.
    int exponent = std::atoi(sci + 9);
    // Digit i stands for 10^(exponent - i). Keep those down to 10^-decimals, rounding on the
    // first one dropped.
    int keep = exponent + 1 + decimals;  // digits at or above 10^-decimals
    std::string kept;
    if (keep > 0) {
        kept = keep < static_cast<int>(digits.size()) ? digits.substr(0, static_cast<size_t>(keep)) : digits;
        kept.append(static_cast<size_t>(std::max(0, keep - static_cast<int>(digits.size()))), '0');
    }
    bool roundUp = keep >= 0 && keep < static_cast<int>(digits.size()) && digits[static_cast<size_t>(keep)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        // The carry runs through nines: 9.996 with two decimals keeps 999, which becomes 000 and
        // then 1000, giving 10.00.
        for (; i >= 0 && kept[static_cast<size_t>(i)] == '9'; --i) kept[static_cast<size_t>(i)] = '0';
        if (i >= 0) kept[static_cast<size_t>(i)]++;
        else kept.insert(kept.begin(), '1');
    }
    // At least one integer digit and exactly `decimals` decimals.
    if (kept.size() < static_cast<size_t>(decimals) + 1) kept.insert(0, static_cast<size_t>(decimals) + 1 - kept.size(), '0');
    std::string out = kept.substr(0, kept.size() - static_cast<size_t>(decimals));
    if (decimals > 0) out += "." + kept.substr(kept.size() - static_cast<size_t>(decimals));
    // Tested after rounding, so -0.001 with two decimals gives 0.00 without a sign.
    bool zero = kept.find_first_not_of('0') == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + out;
}

}  // namespace engine
