/*
 * Groups buttons by name and switches each button's look together with its view. Buttons register
 * through AddToggleButton; the public calls that select or unselect look up the group first and do
 * nothing when the name is unknown. Clicks and selection by number go through the whole group,
 * while ActiveToggleButton and InactiveToggleButton touch a single button.
 */
#include "ui/toggle_button_system.h"

#include <algorithm>

#include "ui/toggle_button_base.h"
#include "ui/toggle_view_base.h"

std::vector<ToggleButtonBase*>* ToggleButtonSystem::Group(const std::string& name) {
    auto it = toggleButtons.find(name);
    return it == toggleButtons.end() ? nullptr : &it->second;
}

void ToggleButtonSystem::Select(ToggleButtonBase* button) {
    button->ActiveAction();
    if (IToggleViewBase* view = button->ToggleView()) view->ActiveAction();
}

void ToggleButtonSystem::Unselect(ToggleButtonBase* button) {
    button->InactiveAction();
    if (IToggleViewBase* view = button->ToggleView()) view->InactiveAction();
}

void ToggleButtonSystem::AddToggleButton(ToggleButtonBase* toggleButton) {
    // Only the button's look: its view keeps the state the scene gave it.
    toggleButton->InactiveAction();
    // The first button of a name creates the group; a button added twice is listed twice.
    toggleButtons[toggleButton->toggleGroupName].push_back(toggleButton);
}

void ToggleButtonSystem::ClickToggleButton(ToggleButtonBase* targetToggle) {
    std::vector<ToggleButtonBase*>* group = Group(targetToggle->toggleGroupName);
    if (!group) return;
    for (ToggleButtonBase* button : *group) {
        // A button without a toggle view is passed over: its look stays as it was, even when it is
        // the one clicked.
        if (!button->ToggleView()) continue;
        if (button == targetToggle)
            Select(button);
        else
            Unselect(button);
    }
}

void ToggleButtonSystem::InactiveAllToggleBy(const std::string& toggleGroupName) {
    std::vector<ToggleButtonBase*>* group = Group(toggleGroupName);
    if (!group) return;
    for (ToggleButtonBase* button : *group)
        if (button->ToggleView()) Unselect(button);
}

// Buttons with a view that share the number are all selected, and a number that matches none
// unselects them all. With buttons 1, 2 and 3, number 2 selects the second and unselects the other
// two.
void ToggleButtonSystem::ActiveToggleViewByNameNumber(const std::string& groupName, int32_t number) {
    std::vector<ToggleButtonBase*>* group = Group(groupName);
    if (!group) return;
    for (ToggleButtonBase* button : *group) {
        if (!button->ToggleView()) continue;
        if (button->number == number)
            Select(button);
        else
            Unselect(button);
    }
}

void ToggleButtonSystem::ActiveToggleButton(const std::string& groupName, int32_t number) {
    std::vector<ToggleButtonBase*>* group = Group(groupName);
    if (!group) return;
    // Takes the first match in registration order, with or without a view, and leaves the rest of
    // the group unchanged.
    auto it = std::find_if(group->begin(), group->end(), [number](ToggleButtonBase* b) { return b->number == number; });
    if (it != group->end()) Select(*it);
}

void ToggleButtonSystem::InactiveToggleButton(ToggleButtonBase* targetToggle) {
    std::vector<ToggleButtonBase*>* group = Group(targetToggle->toggleGroupName);
    if (!group) return;
    // Acts only on a button that was registered.
    auto it = std::find(group->begin(), group->end(), targetToggle);
    if (it != group->end()) Unselect(*it);
}

void ToggleButtonSystem::RemapReferences(const engine::CloneMap& map) {
    for (auto& [name, buttons] : toggleButtons)
        for (ToggleButtonBase*& button : buttons) map.Fix(button);
}
