#pragma once
// Writes a smoothed frame rate into a text element while its object is active.
#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class Text;
}

class FPSDisplay : public engine::Component {
public:
    FL_COMPONENT(FPSDisplay)

    // Where the rate is written; the text element of this object when left unset.
    engine::Text* debugText = nullptr;

    void OnEnable() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Routine Display();

    float deltaTime = 0;
};
