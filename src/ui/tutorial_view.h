#pragma once
#include "ui/base_view_static.h"
#include <cstdint>

#include "engine/component.h"
#include "services/i_late_start.h"

namespace engine {
class GameObject;
}

// The first-run tutorial and, over it, the first-run language choice. Not a singleton view.
class TutorialView : public engine::Component, public ILateStart, public IView {
public:
    FL_COMPONENT(TutorialView)
    // Either of its two panels, whichever is shown.
    engine::GameObject* ViewRoot() const override {
        return languageView && languageView->activeInHierarchy() ? languageView : rootView;
    }

    engine::GameObject* rootView = nullptr;
    engine::GameObject* languageView = nullptr;

    void LateStart() override;
    void ButtonCloseView();
    void ButtonLanguage(int32_t num);

    void RemapReferences(const engine::CloneMap& map) override;
};
