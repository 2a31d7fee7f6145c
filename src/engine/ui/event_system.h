#pragma once
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Graphic;
class Image;
class InputField;
class Text;

// Routes the primary pointer to the user interface. Runs once per frame before the Update pass.
//
// What the interface draws is kept between frames: the canvases register themselves, and each
// canvas's graphics are collected again only when its subtree changed (GameObject::subtreeVersion),
// so a frame in which nothing changed walks nothing. Input and painter share that list.
class EventSystem {
public:
    static void Process();
    // Whether the pointer is over a graphic that takes pointer events.
    static bool IsPointerOverGameObject();
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* obj);
    // The text field that holds the input focus, or null.
    static InputField* FocusedInputField();
    // The object holding the pointer's press (a button shown pressed), or null.
    static GameObject* PressedObject();
    // Topmost pointer-taking graphic at a screen point, or null.
    static Graphic* Raycast(Vector2 screenPoint);
    // Every drawn user-interface graphic, back to front.
    static const std::vector<Graphic*>& DrawOrder();

    // A drawn graphic with a RectTransform, and where it is on the screen now.
    struct Element {
        Graphic* graphic;
        Image* image;  // the graphic as an image, or null
        Text* text;    // the graphic as a text, or null
        Rect rect;
    };
    // The drawn graphics that have a RectTransform, back to front, with their screen rectangles
    // computed now, top-down, every object once.
    static const std::vector<Element>& Layout();
    static void Reset();

private:
    // Brings the canvas order and every shown canvas's collection up to date.
    static void Refresh();

    static inline uint64_t selectedId_ = 0;
    static inline GameObject* selected_ = nullptr;
    static inline GameObject* pressed_ = nullptr;  // object of the handler that got the press
    static inline uint64_t pressedId_ = 0;
    static inline Vector2 pressPos_{};
    static inline Vector2 lastPos_{};
    static inline bool over_ = false;
    // The draw list's version when `over_` was last found; every list rebuild raises it.
    static inline uint64_t overForList_ = 0;
    static inline uint64_t listVersion_ = 1;
};

}  // namespace engine
