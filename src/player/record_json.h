#pragma once
// The JSON form of the player records used by the command line: field names exactly as in the
// records, floats in their shortest round-trip form (NaN and infinities as the strings "NaN",
// "Infinity", "-Infinity"). Reading is strict: an unknown field or a value of the wrong type is
// an error naming the field; a missing field keeps its default.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace record_json {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses JSON text; numbers with a fraction or exponent are read straight to single precision,
// so a float written by FloatText comes back bit for bit.
nlohmann::json Parse(std::string_view text);

std::string FloatText(float f);
std::string StringText(const std::string& s);

// Throws JsonError unless `j` is an object whose keys are all among `fields`.
void ExpectObject(const nlohmann::json& j, std::initializer_list<std::string_view> fields, std::string_view what);
const nlohmann::json* Field(const nlohmann::json& object, const char* name);
int32_t Int32(const nlohmann::json& j, std::string_view what);
float Float(const nlohmann::json& j, std::string_view what);
bool Bool(const nlohmann::json& j, std::string_view what);
const std::string& String(const nlohmann::json& j, std::string_view what);
const nlohmann::json& Array(const nlohmann::json& j, std::string_view what);

}  // namespace record_json
