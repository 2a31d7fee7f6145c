/*
 * Translates key codes to and from text, and folds pointer and key events into one frame's input
 * state. Both name lookups try the same table first, then compute letters and digits as offsets
 * from A and Alpha0, so those runs must stay contiguous in the enum. BeginFrame has to run before
 * a frame's events are delivered, or it would wipe their edges and text.
 */
#include "engine/input.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {
struct Named {
    KeyCode key;
    const char* name;
};
// Order matters where a code repeats: KeyName returns the first match, so "Enter" and "Back" are
// understood as input but never produced.
constexpr std::array<Named, 16> kSpecial{{
    {KeyCode::Escape, "Escape"}, {KeyCode::Return, "Return"}, {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"}, {KeyCode::Space, "Space"}, {KeyCode::Delete, "Delete"},
    {KeyCode::Left, "Left"}, {KeyCode::Right, "Right"}, {KeyCode::Up, "Up"}, {KeyCode::Down, "Down"},
    {KeyCode::Minus, "Minus"}, {KeyCode::Period, "Period"}, {KeyCode::Return, "Enter"},
    {KeyCode::Escape, "Back"}, {KeyCode::F11, "F11"}, {KeyCode::Alt, "Alt"},
}};

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
}  // namespace

KeyCode KeyFromName(std::string_view name) {
    for (auto& n : kSpecial)
        if (EqualNoCase(name, n.name)) return n.key;
    if (name.size() == 1) {
        // Uppercased first, so 'q' and 'Q' both land 16 codes after KeyCode::A.
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    if (name.size() == 6 && EqualNoCase(name.substr(0, 5), "Alpha") && name[5] >= '0' && name[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
    return KeyCode::None;
}

std::string KeyName(KeyCode key) {
    for (auto& n : kSpecial)
        if (n.key == key) return n.name;
    int k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z))
        return std::string(1, static_cast<char>('A' + (k - static_cast<int>(KeyCode::A))));
    if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9))
        return "Alpha" + std::to_string(k - static_cast<int>(KeyCode::Alpha0));
    return "None";
}

void InputState::BeginFrame() {
    pointerDown = false;
    pointerUp = false;
    keysDown.clear();
    keysUp.clear();
    text.clear();
}

void InputState::Press(Vector2 pos) {
    pointerPosition = pos;
    // Tested before pointerHeld is set, so a second press while held raises no new edge. A press
    // and release within one frame leave both edges set.
    if (!pointerHeld) pointerDown = true;
    pointerHeld = true;
}

void InputState::Move(Vector2 pos) { pointerPosition = pos; }

void InputState::Release(Vector2 pos) {
    pointerPosition = pos;
    if (pointerHeld) pointerUp = true;
    pointerHeld = false;
}

void InputState::KeyPress(KeyCode k) {
    // A repeat of a key already held adds no down edge.
    if (!keysHeld.count(k)) keysDown.insert(k);
    keysHeld.insert(k);
}

void InputState::KeyRelease(KeyCode k) {
    keysHeld.erase(k);
    // Unlike the pointer's release, recorded even if the key was not held.
    keysUp.insert(k);
}

}  // namespace engine
