#pragma once
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/ui/pointer_handler.h"
#include "services/i_late_start.h"

class IToggleViewBase;

// A tab-like button of a named group. Concrete buttons only say how they look selected and not.
class ToggleButtonBase : public engine::Component, public engine::IPointerHandler, public ILateStart {
public:
    int32_t number = 1;
    std::string toggleGroupName;
    // The view the button shows and hides; when set it implements IToggleViewBase.
    engine::Component* targetToggleView = nullptr;

    void OnPointerClick(const engine::PointerEventData& eventData) override;
    void LateStart() override;
    virtual void ActiveAction() = 0;
    virtual void InactiveAction() = 0;

    // The view as the interface it must implement; nullptr when none is set (or it does not).
    IToggleViewBase* ToggleView() const;

    void RemapReferences(const engine::CloneMap& map) override { map.Fix(targetToggleView); }

protected:
    ToggleButtonBase() = default;
    ToggleButtonBase(const ToggleButtonBase&) = default;
};
