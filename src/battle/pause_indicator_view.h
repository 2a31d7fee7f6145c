#pragma once
// Shows its child "Panel" while the battle is paused, so a frozen field never looks like a
// stalled game.
#include "engine/component.h"

namespace engine {
class GameObject;
}

class PauseIndicatorView : public engine::Component {
public:
    FL_COMPONENT(PauseIndicatorView)
    engine::GameObject* panel = nullptr;

    void LateUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;
};
