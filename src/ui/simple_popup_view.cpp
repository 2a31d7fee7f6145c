/*
 * Shows one message at a time and queues the others; Close takes the oldest and passes it to Open.
 * An icon moves the text from centerText to topText and enables both images.
 */
#include "ui/simple_popup_view.h"

#include "engine/ui/graphic.h"

void SimplePopupView::Open(const std::string& text, const std::string& iconImage) {
    if (IsActive()) {
        noticeList.push_back({text, iconImage});
        return;
    }
    BaseViewEscapeStatic<SimplePopupView>::Open();
    bool withIcon = !iconImage.empty();
    if (topText) {
        // Set both ways, since the popup is reused and may still have the other layout.
        topText->SetEnabled(withIcon);
        if (withIcon) topText->text = text;
    }
    if (centerImageBack) centerImageBack->SetEnabled(withIcon);
    if (centerImage) {
        centerImage->SetEnabled(withIcon);
        if (withIcon) centerImage->sprite = iconImage;
    }
    if (centerText) {
        centerText->SetEnabled(!withIcon);
        if (!withIcon) centerText->text = text;
    }
}

void SimplePopupView::Close() {
    // Must come first: while the view is active, Open would queue the message again.
    BaseViewEscapeStatic<SimplePopupView>::Close();
    if (noticeList.empty()) return;
    NoticeData next = noticeList.front();
    noticeList.pop_front();
    Open(next.text, next.iconImage);
}

void SimplePopupView::RemapReferences(const engine::CloneMap& map) {
    BaseViewEscapeStatic<SimplePopupView>::RemapReferences(map);
    map.Fix(topText);
    map.Fix(centerImageBack);
    map.Fix(centerImage);
    map.Fix(centerText);
}
