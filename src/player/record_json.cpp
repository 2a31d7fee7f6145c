/*
 * Reads JSON text into a tree and gives callers typed access to it, with errors that name the
 * place. Parse runs nlohmann's SAX parser over a builder that keeps floats in single precision and
 * refuses repeated keys. The record classes then check an object's keys with ExpectObject, fetch
 * members with Field and convert them with Int32, Float, Bool, String or Array. FloatText and
 * StringText serve the way out, and every refusal is a JsonError.
 */
#include "player/record_json.h"

#include <cmath>
#include <fmt/format.h>
#include <vector>

#include "engine/std_compat.h"

namespace record_json {
namespace {

using nlohmann::json;

// Builds the document like nlohmann's own parser, except that a float is taken from its text
// with std::from_chars<float>: going through double first could round twice.
class ExactFloatBuilder : public nlohmann::json_sax<json> {
public:
    json root;
    std::string error;

    bool null() override { return Put(json(nullptr)); }
    bool boolean(bool v) override { return Put(json(v)); }
    bool number_integer(number_integer_t v) override { return Put(json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Put(json(v)); }
    bool number_float(number_float_t v, const string_t& text) override {
        float f = 0;
        auto [end, ec] = engine::ParseFloat(text.data(), text.data() + text.size(), f);
        // A text reported as out of range may be too small as well as too large. Narrowing the
        // double settles it: 1e-60 becomes 0 and is kept, 1e39 becomes infinity and is refused.
        if (ec == std::errc::result_out_of_range || end != text.data() + text.size()) {
            f = static_cast<float>(v);
            if (std::isinf(f)) {
                error = fmt::format("the number {} is too large for a float", text);
                return false;
            }
        }
        // Widening a float to double loses nothing, so the cast back in Float gives the same
        // value.
        return Put(json(static_cast<double>(f)));
    }
    bool string(string_t& v) override { return Put(json(v)); }
    bool binary(binary_t&) override {
        error = "binary values are not JSON";
        return false;
    }
    bool start_object(std::size_t) override {
        json* o = Put2(json::object());
        if (!o) return false;
        // The pointer stays good while it is on the stack, because the parent gets no further
        // element until this container has ended and been popped.
        stack_.push_back(o);
        return true;
    }
    bool key(string_t& k) override {
        // Without this check the assignment in Put2 would silently replace the first value with
        // the second.
        if (stack_.back()->contains(k)) {
            error = fmt::format("the key \"{}\" appears twice in one object", k);
            return false;
        }
        key_ = k;
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        json* a = Put2(json::array());
        if (!a) return false;
        stack_.push_back(a);
        return true;
    }
    bool end_array() override {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = ex.what();
        return false;
    }

private:
    bool Put(json v) { return Put2(std::move(v)) != nullptr; }
    // Puts a value where the parse stands: at the root when no container is open, at the end of an
    // open array, or under the last key read in an open object. Returns its address inside the
    // tree, which start_object and start_array push so that the following values land in it.
    json* Put2(json v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        return &(top[key_] = std::move(v));
    }

    std::vector<json*> stack_;
    std::string key_;
};

}  // namespace

nlohmann::json Parse(std::string_view text) {
    ExactFloatBuilder b;
    if (!json::sax_parse(text.begin(), text.end(), &b) || !b.error.empty())
        throw JsonError(b.error.empty() ? "the text is not valid JSON" : b.error);
    return std::move(b.root);
}

std::string FloatText(float f) {
    // JSON has no number for these, so they are quoted; Float turns the same three strings back.
    if (std::isnan(f)) return "\"NaN\"";
    if (std::isinf(f)) return f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    // The fraction matters: "-0" would be parsed as an integer and lose its sign.
    if (f == 0 && std::signbit(f)) return "-0.0";
    return fmt::format("{}", f);
}

std::string StringText(const std::string& s) { return json(s).dump(); }

void ExpectObject(const nlohmann::json& j, std::initializer_list<std::string_view> fields, std::string_view what) {
    if (!j.is_object()) throw JsonError(fmt::format("{}: expected an object, found {}", what, j.type_name()));
    for (const auto& [k, v] : j.items()) {
        bool known = false;
        for (std::string_view f : fields) known = known || f == k;
        if (!known) throw JsonError(fmt::format("{}: unknown field \"{}\"", what, k));
    }
}

// Null means the field is missing. A field that is present with the JSON value null is still
// returned, and the typed readers refuse it.
const nlohmann::json* Field(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

int32_t Int32(const nlohmann::json& j, std::string_view what) {
    if (j.is_number_integer()) {
        // is_number_integer is true for unsigned numbers as well. They are compared as uint64_t,
        // since a value above the int64_t range would turn negative otherwise. 2147483647 passes
        // and 2147483648 throws; 3.0 is a float and never gets here.
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u <= static_cast<uint64_t>(INT32_MAX)) return static_cast<int32_t>(u);
        } else {
            auto v = j.get<int64_t>();
            if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
        }
        throw JsonError(fmt::format("{}: {} does not fit a 32-bit integer", what, j.dump()));
    }
    throw JsonError(fmt::format("{}: expected an integer, found {}", what, j.dump()));
}

float Float(const nlohmann::json& j, std::string_view what) {
    if (j.is_number_float()) return static_cast<float>(j.get<double>());
    // Whole numbers arrive as integers, so 3 is accepted and gives 3.0f.
    if (j.is_number_unsigned()) return static_cast<float>(j.get<uint64_t>());
    if (j.is_number_integer()) return static_cast<float>(j.get<int64_t>());
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::nanf("");
        if (s == "Infinity") return INFINITY;
        if (s == "-Infinity") return -INFINITY;
    }
    throw JsonError(fmt::format("{}: expected a number, found {}", what, j.dump()));
}

bool Bool(const nlohmann::json& j, std::string_view what) {
    if (!j.is_boolean()) throw JsonError(fmt::format("{}: expected true or false, found {}", what, j.dump()));
    return j.get<bool>();
}

// The reference points into `j`, which must outlive it; the same holds for Array.
const std::string& String(const nlohmann::json& j, std::string_view what) {
    if (!j.is_string()) throw JsonError(fmt::format("{}: expected a string, found {}", what, j.dump()));
    return j.get_ref<const std::string&>();
}

const nlohmann::json& Array(const nlohmann::json& j, std::string_view what) {
    if (!j.is_array()) throw JsonError(fmt::format("{}: expected an array, found {}", what, j.dump()));
    return j;
}

}  // namespace record_json
