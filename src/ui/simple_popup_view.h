#pragma once
#include <deque>
#include <string>

#include "ui/base_view_escape_static.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

// The message popup: a message with or without an icon; messages that arrive while one is shown
// wait in a queue and are shown one after the other.
class SimplePopupView : public BaseViewEscapeStatic<SimplePopupView> {
public:
    FL_COMPONENT(SimplePopupView)

    struct NoticeData {
        std::string text;
        std::string iconImage;  // sprite name; empty for none
    };

    engine::Text* topText = nullptr;
    engine::Image* centerImageBack = nullptr;
    engine::Image* centerImage = nullptr;
    engine::Text* centerText = nullptr;

    using BaseViewEscapeStatic<SimplePopupView>::Open;
    void Open(const std::string& text, const std::string& iconImage = {});
    void Close() override;

    // The messages still waiting, oldest first.
    const std::deque<NoticeData>& queuedNotices() const { return noticeList; }

    void RemapReferences(const engine::CloneMap& map) override;

private:
    std::deque<NoticeData> noticeList;
};
