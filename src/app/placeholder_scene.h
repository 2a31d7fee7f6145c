#pragma once
// A small scene for `./dev run` until the main scene exists: a camera, a sprite, an animated
// sprite, placeholder art, a button opening a view that the back key closes (the back key with
// nothing open asks whether to quit), and a line each of Korean, English and Japanese text.

inline constexpr const char* kPlaceholderSceneName = "Placeholder";

// Builds the scene into the current one (inside Scene::BeginBuild/EndBuild).
void BuildPlaceholderScene();
// Registers it with the engine under kPlaceholderSceneName.
void RegisterPlaceholderScene();
