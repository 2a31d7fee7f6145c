#pragma once
// The developer overlay of `frontline --dev`: shows or hides its panels together, and once the
// unit templates exist gives the drag canvas its templates and the test buttons their sample row.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "services/i_late_start.h"

class PlacePannelCanvas;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

class DeveloperPanel : public engine::Component, public ILateStart {
public:
    FL_COMPONENT(DeveloperPanel)

    // Shown and hidden together by the toggle (the stage creator's panel among them).
    std::vector<engine::GameObject*> toggledObjs;
    bool shown = true;
    PlacePannelCanvas* canvas = nullptr;
    engine::Text* canvasUnitText = nullptr;
    // Receives copies of the first roster templates, spaced along x, for the animation buttons.
    engine::GameObject* charListRoot = nullptr;
    int32_t sampleUnitCount = 4;
    float sampleUnitSpacing = 1.1f;

    // After the unit templates are built: one canvas template per roster row, carrying the row,
    // and the sample row.
    void LateStart() override;
    void ButtonToggle();
    // Chooses the canvas template `step` places further in the list, kept inside it.
    void ButtonStepCanvasUnit(int32_t step);
    void RefreshCanvasUnitText();

    void RemapReferences(const engine::CloneMap& map) override;

private:
    bool prepared_ = false;
};
