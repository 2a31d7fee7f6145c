#pragma once
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/simple_static_mono.h"

// A view's close action: the view object and its Close, as the view's class defines it. Every
// view has one close action, so two actions are equal when they belong to the same view.
struct EscapeAction {
    engine::Component* view = nullptr;
    std::function<void()> close;
    bool operator==(const EscapeAction& o) const { return view == o.view; }
};

// The back-key stack: a release of the back key closes the view opened last, or asks whether to
// quit when none is open.
class EscapeSystem : public engine::SimpleStaticMono<EscapeSystem> {
public:
    FL_COMPONENT(EscapeSystem)
    std::vector<EscapeAction> escapeActions;

    void AddView(const EscapeAction& action);
    void RemoveView(const EscapeAction& action);
    void Update() override;
};

// Registers with the stack when the escape system exists (it is created with the scene).
void EscapeAdd(const EscapeAction& action);
void EscapeRemove(const EscapeAction& action);
