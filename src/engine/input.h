#pragma once
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/math.h"

namespace engine {

enum class KeyCode {
    None, Escape, Return, Backspace, Tab, Space, Delete, Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Minus, Period,
    F11, Alt,  // Alt stands for either Alt key
};

// "Escape", "Q", "Alpha3" or "3", "Return"/"Enter" ...; None when unknown.
KeyCode KeyFromName(std::string_view name);
std::string KeyName(KeyCode key);

// One frame's input as the drivers deliver it. Positions are screen pixels of the 1280x720
// game screen, origin at the lower left (y up), like the engine's screen space.
struct InputState {
    bool pointerDown = false;  // went down this frame
    bool pointerHeld = false;
    bool pointerUp = false;  // went up this frame
    Vector2 pointerPosition;
    // Whether pointerPosition means a place while nothing is pressed: a mouse over the window
    // hovers; a lifted finger, or a mouse gone from the window, is nowhere.
    bool pointerHovering = true;
    std::unordered_set<KeyCode> keysDown, keysUp, keysHeld;
    std::string text;  // typed this frame

    // Clears the edges of the previous frame; held state stays.
    void BeginFrame();
    void Press(Vector2 pos);
    void Move(Vector2 pos);
    void Release(Vector2 pos);
    void KeyPress(KeyCode k);
    void KeyRelease(KeyCode k);
};

class Input {
public:
    // Only the primary pointer exists: button 0 (mouse or first touch).
    static bool GetMouseButtonDown(int button = 0) { return button == 0 && state_.pointerDown; }
    static bool GetMouseButton(int button = 0) { return button == 0 && state_.pointerHeld; }
    static bool GetMouseButtonUp(int button = 0) { return button == 0 && state_.pointerUp; }
    static Vector3 mousePosition() { return {state_.pointerPosition.x, state_.pointerPosition.y, 0}; }
    static bool GetKeyDown(KeyCode k) { return state_.keysDown.count(k) > 0; }
    static bool GetKeyUp(KeyCode k) { return state_.keysUp.count(k) > 0; }
    static bool GetKey(KeyCode k) { return state_.keysHeld.count(k) > 0; }
    static const std::string& inputString() { return state_.text; }

    static InputState& state() { return state_; }

private:
    static inline InputState state_;
};

}  // namespace engine
