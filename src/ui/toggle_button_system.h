#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/simple_static_mono.h"

class ToggleButtonBase;

// Keeps the toggle groups: selecting one button of a group unselects the others.
class ToggleButtonSystem : public engine::SimpleStaticMono<ToggleButtonSystem> {
public:
    FL_COMPONENT(ToggleButtonSystem)

    // Group name to its buttons in registration order; buttons are never removed.
    std::map<std::string, std::vector<ToggleButtonBase*>> toggleButtons;

    void AddToggleButton(ToggleButtonBase* toggleButton);
    void ClickToggleButton(ToggleButtonBase* targetToggle);
    void InactiveAllToggleBy(const std::string& toggleGroupName);
    void ActiveToggleViewByNameNumber(const std::string& groupName, int32_t number);
    void ActiveToggleButton(const std::string& groupName, int32_t number);
    void InactiveToggleButton(ToggleButtonBase* targetToggle);

    void RemapReferences(const engine::CloneMap& map) override;

private:
    // Unknown groups read as empty: a click before the late start changes nothing.
    std::vector<ToggleButtonBase*>* Group(const std::string& name);
    // The button's look first, then its view.
    static void Select(ToggleButtonBase* button);
    static void Unselect(ToggleButtonBase* button);
};
