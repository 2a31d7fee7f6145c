#pragma once
// The art review sheet: every unit kind of the content (or of one grade) with its icon, its
// four animation states at their key frames, its enemy form (mirrored and greyed as the battle
// shows it) and its missile, so a person judges the whole roster in one picture.
//   frontline screenshot --scene Gallery --out F.png [--grade G]

inline constexpr const char* kGallerySceneName = "Gallery";

// 0 for every grade, else 1..14.
void SetGalleryGrade(int grade);
void BuildGalleryScene();
void RegisterGalleryScene();
