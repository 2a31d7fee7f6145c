#pragma once
#include <ostream>
#include <string>

// `frontline content check`: the tables, then the unit templates and the screenshot tool's
// numbered resources, which live beside them in the content folder.
int ContentCheckCommand(const std::string& contentDir, std::ostream& out, std::ostream& err);
