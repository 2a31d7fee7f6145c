#pragma once
// `frontline content check`: loads every table of a content folder and reports what would break
// the game's lookups (missing roster rows, gaps in stage numbers, enemies outside their area...).
#include <ostream>
#include <string>

// Prints each violation on its own line to `out` and each file that fails to load to `err`;
// returns 1 when there is either, else 0.
int ContentCheck(const std::string& contentDir, std::ostream& out, std::ostream& err);
