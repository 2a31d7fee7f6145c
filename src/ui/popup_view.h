#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "ui/base_view_escape_static.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The item popup: name, count and icon, with an opening clip "popup" on its root. Items that
// arrive while one is shown wait in a queue.
class PopupView : public BaseViewEscapeStatic<PopupView> {
public:
    FL_COMPONENT(PopupView)

    struct PopupStruct {
        std::string displayName;
        int32_t count = 0;
        std::string icon;  // sprite name
    };

    engine::Text* displayText = nullptr;
    engine::Text* countText = nullptr;
    engine::Image* iconImage = nullptr;

    void OpenPopup(const std::string& displayName, int32_t count, const std::string& icon);
    void Close() override;

    // The items still waiting, oldest first.
    const std::deque<PopupStruct>& queuedPopups() const { return popupStacks; }

    void RemapReferences(const engine::CloneMap& map) override;

private:
    std::deque<PopupStruct> popupStacks;
};
