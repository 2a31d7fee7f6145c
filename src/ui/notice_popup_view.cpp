/*
 * Opens the popup and then writes the notice with its colour.
 */
#include "ui/notice_popup_view.h"

#include "engine/ui/graphic.h"

void NoticePopupView::SimpleOpen(const std::string& noticeText, bool isPositive) {
    Open();
    // Without a text object the popup is open but the notice is dropped.
    if (!displayText) return;
    displayText->text = noticeText;
    displayText->color = isPositive ? positiveTextColor : negativeTextColor;
}

void NoticePopupView::RemapReferences(const engine::CloneMap& map) {
    BaseViewEscapeStatic<NoticePopupView>::RemapReferences(map);
    map.Fix(displayText);
    map.Fix(buttonImage);
}
