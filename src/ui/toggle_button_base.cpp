/*
 * Forwards clicks and registration to the toggle system, which drives the look and the view.
 * Without a system both do nothing.
 */
#include "ui/toggle_button_base.h"

#include "engine/log.h"
#include "ui/toggle_button_system.h"
#include "ui/toggle_view_base.h"

void ToggleButtonBase::OnPointerClick(const engine::PointerEventData&) {
    if (ToggleButtonSystem* system = ToggleButtonSystem::Inst()) system->ClickToggleButton(this);
}

void ToggleButtonBase::LateStart() {
    if (ToggleButtonSystem* system = ToggleButtonSystem::Inst()) system->AddToggleButton(this);
}

IToggleViewBase* ToggleButtonBase::ToggleView() const {
    if (!targetToggleView) return nullptr;
    // Component and IToggleViewBase are unrelated types, so the cast checks the object's real
    // class and gives null on a mismatch.
    auto* view = dynamic_cast<IToggleViewBase*>(targetToggleView);
    if (!view) engine::Log::Info("Toggle button in group '{}': its view is no toggle view", toggleGroupName);
    return view;
}
