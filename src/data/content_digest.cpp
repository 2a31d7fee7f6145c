/*
 * Hashes the battle files in a fixed order into one 64-bit value; changing the order, the file
 * names or the header format changes the digest of unchanged content.
 */
#include "data/content_digest.h"

#include <fmt/format.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <utility>

#include "data/content_paths.h"

namespace {

// FNV-1a: enough to tell content apart, not meant to resist anyone.
void Mix(uint64_t& h, const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 0x100000001b3ull;
    }
}

}  // namespace

std::string ContentDigest(const std::string& dir) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char* file : {kUnitsFile, kStagesFile, kStatTreeFile, kUnitTemplatesFile}) {
        std::ifstream in(dir + "/" + file, std::ios::binary);
        std::string bytes;
        if (in) {
            std::ostringstream whole;
            whole << in.rdbuf();
            bytes = std::move(whole).str();
        }
        // The name, state and size go in before the bytes, so a missing file differs from an empty
        // one and bytes cannot shift unnoticed between neighbouring files.
        std::string head = fmt::format("{}:{}:{}:", file, in ? "present" : "missing", bytes.size());
        Mix(h, head.data(), head.size());
        Mix(h, bytes.data(), bytes.size());
    }
    return fmt::format("{:016x}", h);
}
