#pragma once
#include <string>

// A digest of what battles read from a content folder (the roster, the stages, the stat tree and
// the unit templates), so that a recorded battle is only replayed on the content it was fought
// with. 16 hexadecimal digits; a file that cannot be read counts as missing.
std::string ContentDigest(const std::string& dir);
