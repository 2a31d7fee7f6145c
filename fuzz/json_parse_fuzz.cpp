// Arbitrary bytes as JSON text: the fast reader either leaves the text to nlohmann (false) or
// builds exactly nlohmann's value, number types and the bits of every double included; ParseJson
// and ParseJsonOrDiscarded give nlohmann's value, or throw its error with its message.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/json_parse.h"

namespace {

using nlohmann::json;

// nlohmann's == calls 1u, 1 and 1.0 equal and -0.0 equal to 0.0; the game's readers do not.
bool Same(const json& a, const json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case json::value_t::object: {
            if (a.size() != b.size()) return false;
            for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
                if (i.key() != j.key() || !Same(i.value(), j.value())) return false;
            return true;
        }
        case json::value_t::array:
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!Same(a[i], b[i])) return false;
            return true;
        case json::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case json::value_t::discarded: return true;  // == calls no discarded value equal
        default: return a == b;
    }
}

struct Outcome {
    bool threw = false;
    int id = 0;
    std::string message;
    json value;
};

template <class F>
Outcome Run(F&& parse) {
    Outcome out;
    try {
        out.value = parse();
    } catch (const json::exception& e) {
        out.threw = true;
        out.id = e.id;
        out.message = e.what();
    }
    return out;
}

bool SameOutcome(const Outcome& a, const Outcome& b) {
    if (a.threw != b.threw) return false;
    if (a.threw) return a.id == b.id && a.message == b.message;
    return Same(a.value, b.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Outcome reference = Run([&] { return json::parse(text); });

    json fast;
    if (engine::ParseJsonFast(text, fast) && (reference.threw || !Same(fast, reference.value))) __builtin_trap();
    if (!SameOutcome(Run([&] { return engine::ParseJson(text); }), reference)) __builtin_trap();

    const Outcome discarded = Run([&] { return json::parse(text, nullptr, false); });
    if (!SameOutcome(Run([&] { return engine::ParseJsonOrDiscarded(text); }), discarded)) __builtin_trap();
    return 0;
}
