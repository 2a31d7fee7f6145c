#pragma once
#include <stdexcept>
#include <string>

// A content file that cannot be used. what() reads "file:line:column: problem", or
// "file: problem" when no place in the file applies.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, int line, int column, std::string problem);
    ContentError(std::string file, std::string problem) : ContentError(std::move(file), 0, 0, std::move(problem)) {}

    const std::string& file() const { return file_; }
    int line() const { return line_; }      // 1-based; 0 when unknown
    int column() const { return column_; }  // 1-based, in characters; 0 when unknown
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    int line_;
    int column_;
    std::string problem_;
};
