#pragma once
#include <string>

#include "ui/base_view_static.h"

namespace engine {
class Text;
}

// An overlay with a centred text that blocks the screen; the back key does not close it.
class LockView : public BaseViewStatic<LockView> {
public:
    FL_COMPONENT(LockView)

    engine::Text* centerText = nullptr;

    void InitOpen(const std::string& text);

    void RemapReferences(const engine::CloneMap& map) override;
};
