#pragma once
// Named scene objects kept as files under the content folder and loaded by resource path: the
// resource "Magics/3" is the file <content>/Magics/3.json. One file holds one object:
//
//   {"name": "Magic_3",                                  required
//    "position": {"x": 0, "y": 0}, "scale": {"x": 1, "y": 1}, "active": true,
//    "sprite": "magic_3",                                 adds a sprite; the keys below need it
//    "size": {"x": 1, "y": 1}, "pivot": {"x": 0.5, "y": 0}, "color": {"r": 1, "g": 1, "b": 1, "a": 1},
//    "label": "3", "sortingOrder": 10,
//    "children": [ {...the same form...}, ... ]}
//
// Keys other than these are errors, so a typo does not pass silently.
#include <string>

namespace engine {
class GameObject;
}

// The file of a resource path under the content folder (engine::Application::contentPath()).
std::string ResourceFilePath(const std::string& resourcePath);

// Reads the resource into a new template object (copied with engine::Instantiate). nullptr, with
// the reason in *missing, when no file exists for the path. Throws ContentError naming the file,
// line, column and problem when the file cannot be read or is malformed.
engine::GameObject* LoadResourceTemplate(const std::string& resourcePath, std::string* missing);
