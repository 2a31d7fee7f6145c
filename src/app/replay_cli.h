#pragma once
// `frontline replay`: the battles kept in the player's store, listed or fought again exactly.
#include <iosfwd>

struct ReplayOptions {
    bool list = false;
    int number = 0;            // 1 is the most recent battle
    bool window = false;       // play it in a window instead of printing it
    bool closeAtEnd = false;   // the window closes once the battle has ended
    bool trace = false;
    bool report = false;
};

// --list: one line per kept battle, the most recent first. N: the same JSON `simulate` prints for
// that battle's inputs (with a window, after the battle has been shown). A battle fought on other
// content, or a number that names none, is one English error and exit code 1.
int ReplayCommand(const ReplayOptions& options, std::ostream& out, std::ostream& err);
