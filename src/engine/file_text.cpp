/*
 * Reads a file in one block at the size it reports, drains whatever lies beyond, and tells a
 * folder, a failed open and a failed read apart.
 */
#include "engine/file_text.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

FileRead ReadFileText(const std::string& path, std::string& out) {
    out.clear();
    std::error_code ec;
    // A folder opens, and its size is no size to read at.
    if (std::filesystem::is_directory(path, ec)) return FileRead::Folder;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileRead::CannotOpen;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0 && in) {
        out.resize(static_cast<size_t>(size));
        in.read(out.data(), size);
        out.resize(static_cast<size_t>(in.gcount()));
    }
    // A short read or a failed seek on a pipe leaves these bits set, which would block the peek
    // below; badbit stays and becomes CannotRead.
    in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
    if (!in.bad() && in.peek() != std::ifstream::traits_type::eof()) {
        std::ostringstream rest;
        rest << in.rdbuf();
        out += rest.str();
    }
    return in.bad() ? FileRead::CannotRead : FileRead::Ok;
}

}  // namespace engine
