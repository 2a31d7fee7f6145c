#pragma once
#include <string>

#include "engine/math.h"
#include "ui/base_view_escape_static.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// A one-line notice coloured as good or bad news. No queue: a new notice replaces the shown one.
class NoticePopupView : public BaseViewEscapeStatic<NoticePopupView> {
public:
    FL_COMPONENT(NoticePopupView)

    engine::Text* displayText = nullptr;
    engine::Image* buttonImage = nullptr;
    engine::Color positiveTextColor{1, 1, 1, 1};
    engine::Color negativeTextColor{1, 0.3f, 0.3f, 1};

    void SimpleOpen(const std::string& noticeText, bool isPositive = true);

    void RemapReferences(const engine::CloneMap& map) override;
};
