/*
 * Runs a button's action and edits the text of an input field. A field follows the selection held
 * by EventSystem: its Update takes focus when its object is selected, ends the edit when the
 * selection has moved away, and otherwise applies this frame's typing. Refresh copies the result
 * to the text and placeholder components.
 */
#include "engine/ui/button.h"

#include "engine/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    if (onClick) {
        auto action = onClick;  // the action may rebuild the scene that owns this button
        action();
    }
}

void InputField::ActivateInputField() {
    focused_ = true;
    EventSystem::SetSelectedGameObject(gameObject());
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before onEndEdit runs, so a nested call returns at once and the action runs once per
    // edit.
    focused_ = false;
    // When the edit ends because something else was selected, that new selection is left alone.
    if (EventSystem::currentSelectedGameObject() == gameObject()) EventSystem::SetSelectedGameObject(nullptr);
    Refresh();
    if (onEndEdit) {
        auto action = onEndEdit;
        action(text);
    }
}

void InputField::SetText(std::string t) {
    text = std::move(t);
    Refresh();
}

void InputField::Update() {
    bool selected = EventSystem::currentSelectedGameObject() == gameObject();
    if (selected && !focused_ && interactable) {
        focused_ = true;
        Refresh();
    } else if (!selected && focused_) {
        DeactivateInputField();
        return;
    }
    if (!focused_) return;
    bool changed = false;
    for (char ch : Input::inputString()) {
        // Line breaks never enter the text; Return is handled as a key below.
        if (ch == '\n' || ch == '\r') continue;
        if (characterLimit > 0 && static_cast<int>(text.size()) >= characterLimit) break;
        text.push_back(ch);
        changed = true;
    }
    // Continuation bytes are stepped over to the lead byte: for C3 A9 both bytes go, for a plain
    // letter just one.
    if (Input::GetKeyDown(KeyCode::Backspace) && !text.empty()) {
        // Drop one UTF-8 character.
        size_t i = text.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
        text.erase(i);
        changed = true;
    }
    if (changed) Refresh();
    if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::LateUpdate() {}

void InputField::RemapReferences(const CloneMap& map) {
    map.Fix(textComponent);
    map.Fix(placeholder);
}

void InputField::Refresh() {
    if (textComponent) textComponent->text = text;
    if (placeholder) placeholder->SetEnabled(text.empty() && !focused_);
}

}  // namespace engine
