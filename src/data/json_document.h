#pragma once
// Parsing of the content JSON texts with errors that point into the developer's file: a text may
// be parsed with wrapping around it (the "Items" object), and every place is mapped back to the
// line and column of the file as written.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

// One step from a value into a member of it: an object key or an array index.
using JsonPathStep = std::variant<std::string, size_t>;

class JsonDocument {
public:
    // Parses `text`. Its first `prefix` bytes and whatever follows the next `fileLength` bytes
    // were added around the file's own text. Throws ContentError on malformed JSON.
    JsonDocument(std::string file, std::string text, size_t prefix = 0, size_t fileLength = std::string::npos);

    const std::string& file() const { return file_; }
    const nlohmann::json& root() const { return root_; }
    // Steps of the wrapping that the file itself does not have (hidden when a path is shown).
    size_t hiddenSteps() const { return prefix_ > 0 ? 1 : 0; }

    // Throws ContentError at the value reached by `path`, with `problem` after the path.
    [[noreturn]] void Fail(const std::vector<JsonPathStep>& path, const std::string& problem) const;

    // Byte offset, in the parsed text, of the value reached by `path`; the offset of the
    // deepest value found when the path goes further than the text.
    size_t Locate(const std::vector<JsonPathStep>& path) const;
    // 1-based line and column (in characters) in the file of a byte offset in the parsed text.
    std::pair<int, int> LineColumn(size_t offset) const;
    // The path as written in the file, e.g. "[2].cost" or "lists[0].enemyDatas[1].position".
    std::string PathText(const std::vector<JsonPathStep>& path) const;

private:
    std::string file_;
    std::string text_;
    size_t prefix_;
    size_t fileLength_;
    nlohmann::json root_;
};

// "a string", "an integer"... for messages of the form "expected X, found Y".
std::string DescribeJsonValue(const nlohmann::json& v);
