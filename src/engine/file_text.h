#pragma once
// Reading a whole file into memory.
#include <string>

namespace engine {

enum class FileRead { Ok, Folder, CannotOpen, CannotRead };

// The whole file at `path` into `out`, read at the size it has (through a string stream the text
// is copied again each time the stream's buffer grows); whatever comes after that size (a file
// still being written, a pipe) is read on to the end. On CannotOpen, errno tells why.
FileRead ReadFileText(const std::string& path, std::string& out);

}  // namespace engine
