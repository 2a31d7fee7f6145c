/*
 * Opens the overlay, then sets its text; without a text object it still opens.
 */
#include "ui/lock_view.h"

#include "engine/ui/graphic.h"

void LockView::InitOpen(const std::string& text) {
    Open();
    if (centerText) centerText->text = text;
}

void LockView::RemapReferences(const engine::CloneMap& map) {
    BaseViewStatic<LockView>::RemapReferences(map);
    map.Fix(centerText);
}
