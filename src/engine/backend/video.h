#pragma once
// What needs SDL's video, fonts and images: the window, drawing and PNG captures. On Linux the
// game's program keeps these in a module of their own (frontline_video.so beside it), loaded on
// first use, so that the commands that never draw (simulate, unit-stats, records, content check)
// start without SDL and its eighty libraries. Programs linked whole (tests, benchmarks, a build
// with FL_SPLIT_VIDEO off such as the browser's) reach the same functions directly.
#include <memory>
#include <string>

#include "engine/math.h"

namespace engine {

class Backend;

struct VideoDriver {
    // Plays a registered scene in a window until the player quits (see run_windowed.h).
    int (*runWindowed)(const std::string& sceneName);
    // `frontline screenshot` of a scene other than the main one (see screenshot_command.h).
    int (*screenshotCommand)(const std::string& sceneName, const std::string& outPng, int frames);
    // Draws the current scene offscreen and writes it as PNG (see offscreen.h).
    bool (*renderOffscreenPng)(const Rect& screenRect, const std::string& path, std::string* error);
    // The window driver that also takes a script's input; throws std::runtime_error when there is
    // no display or font.
    std::unique_ptr<Backend> (*makeScriptedWindowBackend)();
    // The window driver on the real clock with the player's own input (a battle shown in a
    // window); throws std::runtime_error when there is no display or font.
    std::unique_ptr<Backend> (*makeWindowBackend)();
};

// The driver; throws std::runtime_error naming the module when it cannot be loaded.
const VideoDriver& Video();
// Starts loading the module on a thread of its own, for a command that will draw once it has
// built its scene: the loading (SDL and the libraries it brings) then overlaps the building.
// Nothing where the driver is linked whole.
void PreloadVideo();

}  // namespace engine
