/*
 * Builds the error's message once, leaving out the position when the line is 0 or less.
 */
#include "data/content_error.h"

namespace {

std::string Describe(const std::string& file, int line, int column, const std::string& problem) {
    if (line <= 0) return file + ": " + problem;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + problem;
}

}  // namespace

// The base class is initialized first, so Describe reads the strings before they are moved into
// the members.
ContentError::ContentError(std::string file, int line, int column, std::string problem)
    : std::runtime_error(Describe(file, line, column, problem)),
      file_(std::move(file)),
      line_(line),
      column_(column),
      problem_(std::move(problem)) {}
