#pragma once
// `frontline unit-stats`: one unit as InitUnit leaves it, as JSON, for checking the stat rules
// against the content without playing.
#include <iosfwd>
#include <string>

// Loads the content of `contentDir`, creates the unit `idx` from its template and initialises it
// as an ally (or as an enemy), after applying the stat-tree choices of `statChoicesFile` (a JSON
// list of [row, position] pairs; empty path: none) to the battle record in memory only. Prints
// {"maxHp","hp","damage","attackSpeed","moveSpeed","hpRegen","unitData"} to `out`; on bad input
// prints one English error line to `err` and returns 1.
int UnitStatsCommand(const std::string& contentDir, int idx, bool enemy, const std::string& statChoicesFile,
                     std::ostream& out, std::ostream& err);
