/*
 * Shows one item at a time. OpenPopup queues an item while the root is active, and Close hands the
 * oldest waiting item back to OpenPopup.
 */
#include "ui/popup_view.h"

#include "engine/sprite_renderer.h"
#include "engine/ui/graphic.h"

void PopupView::OpenPopup(const std::string& displayName, int32_t count, const std::string& icon) {
    if (rootView && rootView->activeSelf()) {
        popupStacks.push_back({displayName, count, icon});
        return;
    }
    if (displayText) displayText->text = displayName;
    if (countText) countText->text = std::to_string(count);
    if (iconImage) iconImage->sprite = icon;
    Open();
    if (rootView)
        if (auto* ani = rootView->GetComponent<engine::Animation>()) ani->Play("popup");
}

void PopupView::Close() {
    // Closes first: with the root still active, OpenPopup would put the next item at the back of
    // the queue.
    BaseViewEscapeStatic<PopupView>::Close();
    if (popupStacks.empty()) return;
    // A copy, because pop_front destroys the element.
    PopupStruct next = popupStacks.front();
    popupStacks.pop_front();
    OpenPopup(next.displayName, next.count, next.icon);
}

void PopupView::RemapReferences(const engine::CloneMap& map) {
    BaseViewEscapeStatic<PopupView>::RemapReferences(map);
    map.Fix(displayText);
    map.Fix(countText);
    map.Fix(iconImage);
}
