#pragma once
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

// Runs its action on click. Bind the argument with the action when the scene is built:
//   button->onClick = [view] { view->ButtonNext(); };
class Button : public Component, public IPointerHandler {
public:
    FL_COMPONENT(Button)
    std::function<void()> onClick;
    bool interactable = true;

    void OnPointerClick(const PointerEventData&) override;
    bool Selectable() const override { return true; }
    // What a click does; scripts and tests call it to press a button by path.
    void Click();
};

class Text;

// One-line text entry. A press focuses it; typing edits `text`; Return or a press elsewhere ends
// the edit and runs onEndEdit with the text.
class InputField : public Component, public IPointerHandler {
public:
    FL_COMPONENT(InputField)
    std::string text;
    Text* textComponent = nullptr;  // shows the text
    Text* placeholder = nullptr;    // shown while the text is empty
    std::function<void(const std::string&)> onEndEdit;
    bool interactable = true;
    int characterLimit = 0;  // 0: none

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    void SetText(std::string t);

    void OnPointerClick(const PointerEventData&) override {}
    bool Selectable() const override { return true; }
    void Update() override;
    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override;

private:
    void Refresh();
    bool focused_ = false;
};

}  // namespace engine
