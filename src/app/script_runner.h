#pragma once
#include <iosfwd>
#include <string>

struct ScriptOptions {
    std::string scriptFile;
    std::string screenshotOut;  // screenshot command: PNG of the screen after the script
    int framesAfter = 0;        // frames run after the last step, before the screenshot
    bool dev = false;
    bool window = false;        // play in a real window instead of headless
    // After the last step, close the game as closing the window does (every record saved). The
    // screenshot command leaves the records as they were.
    bool closeAtEnd = true;
};

// Starts the real game headless (the same start-up) and replays a JSON array of input steps.
// Each {"dump": label} prints one JSON line of the game's state. Exit code 1 with one English
// error naming the step's index for a bad script; a script that fails saves nothing.
int ScriptCommand(const ScriptOptions& options, std::ostream& out, std::ostream& err);
