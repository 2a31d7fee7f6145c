#pragma once
#include "engine/game_object.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Graphic;
class InputField;

// Routes the primary pointer to the user interface. Runs once per frame before the Update pass.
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
    static std::vector<Graphic*> DrawOrder();
    static void Reset();

private:
    static inline uint64_t selectedId_ = 0;
    static inline GameObject* selected_ = nullptr;
    static inline GameObject* pressed_ = nullptr;  // object of the handler that got the press
    static inline uint64_t pressedId_ = 0;
    static inline Vector2 pressPos_{};
    static inline Vector2 lastPos_{};
    static inline bool over_ = false;
};

}  // namespace engine
