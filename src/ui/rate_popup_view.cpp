/*
 * Finds the popup's buttons by child name and extends their click handlers, keeping whatever each
 * one did before. The buttons must exist when Start runs; a missing one is skipped.
 */
#include "ui/rate_popup_view.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"

namespace {
// Looks at direct children only and stops at the first with the name, even when that child has no
// button.
engine::Button* ChildButton(engine::GameObject* root, const char* name) {
    if (!root) return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        engine::GameObject* child = root->GetChild(i);
        if (child->name == name) return child->GetComponent<engine::Button>();
    }
    return nullptr;
}

// Added after what the button already does (its click sound), as a listener is.
void AddListener(engine::Button* button, std::function<void()> action) {
    if (!button) return;
    // Moved into the new handler that replaces it, so repeated calls build a chain.
    std::function<void()> before = std::move(button->onClick);
    button->onClick = [before = std::move(before), action = std::move(action)] {
        if (before) before();
        action();
    };
}
}  // namespace

void RatePopupView::Start() {
    AddListener(ChildButton(rootView, "ButtonOk"), [this] { Rate(); });
    AddListener(ChildButton(rootView, "ButtonClose"), [this] { Close(); });
}

void RatePopupView::Close() { BaseViewEscapeStatic<RatePopupView>::Close(); }

void RatePopupView::Rate() { StartCoroutine(CloseNextFrame()); }

engine::Routine RatePopupView::CloseNextFrame() {
    co_await engine::NextFrame{};
    BaseViewEscapeStatic<RatePopupView>::Close();
}
