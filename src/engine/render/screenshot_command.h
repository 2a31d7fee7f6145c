#pragma once
#include <string>

namespace engine {

// `frontline screenshot`: builds the scene headless, runs `frames` frames and writes the whole
// screen as PNG. Prints one English error to stderr and returns 1 when it cannot.
int ScreenshotCommand(const std::string& sceneName, const std::string& outPng, int frames = 2);

}  // namespace engine
