#pragma once
// "ScreenShot": a bare screen for the screenshot tool, with its camera on the spot where the tool
// shows its objects, so that the centred capture frames them. Roots: ShotCamera, ShotUI (canvas
// with DebugText and KeysText), ScreenShotSystem (with the back key's way to "Main"). The developer
// panel of "Main" opens it.
inline constexpr const char* kScreenShotSceneName = "ScreenShot";

void BuildScreenShotScene();
void RegisterScreenShotScene();
