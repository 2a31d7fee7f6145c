#pragma once
#include <string>

namespace engine {

// Plays a registered scene in a window until the player quits. Returns the process exit code;
// start-up failures (no display, no font, unknown scene) print one English line to stderr and
// return 1.
int RunWindowed(const std::string& sceneName);

}  // namespace engine
