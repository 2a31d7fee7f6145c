/*
 * Runs the close action of the view registered last when Escape is released; EscapeAdd and
 * EscapeRemove do nothing while no system exists.
 */
#include "ui/escape_system.h"

#include <algorithm>

#include "engine/input.h"
#include "ui/escape_popup_view.h"

void EscapeSystem::AddView(const EscapeAction& action) {
    // A view already registered keeps its old place; it does not move to the top.
    if (std::find(escapeActions.begin(), escapeActions.end(), action) != escapeActions.end()) return;
    escapeActions.push_back(action);
}

void EscapeSystem::RemoveView(const EscapeAction& action) {
    auto it = std::find(escapeActions.begin(), escapeActions.end(), action);
    if (it != escapeActions.end()) escapeActions.erase(it);
}

void EscapeSystem::Update() {
    if (!engine::Input::GetKeyUp(engine::KeyCode::Escape)) return;
    if (escapeActions.empty()) {
        if (EscapePopupView* popup = EscapePopupView::Inst()) popup->Open();
        return;
    }
    // The view's Close removes its own entry.
    auto close = escapeActions.back().close;
    // Runs a copy, since closing may erase the entry that owns the function.
    if (close) close();
}

void EscapeAdd(const EscapeAction& action) {
    if (EscapeSystem* s = EscapeSystem::Inst()) s->AddView(action);
}

void EscapeRemove(const EscapeAction& action) {
    if (EscapeSystem* s = EscapeSystem::Inst()) s->RemoveView(action);
}
