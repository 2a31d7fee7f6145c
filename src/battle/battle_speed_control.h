#pragma once
#include <cstdint>

#include "engine/component.h"
#include "player/battle_preferences.h"

namespace engine {
class Text;
}

// The battle speed control beside pause: x1, x2, x4, kept in the player's preferences. A speed
// only decides how many whole frames of the game run per presented frame, so every speed shows
// the same battle; outside a running battle the game runs at x1.
class BattleSpeedControl : public engine::Component {
public:
    FL_COMPONENT(BattleSpeedControl)

    engine::Text* label = nullptr;

    int32_t speed() const { return prefs_.battleSpeed; }
    void ButtonCycleSpeed();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void Apply();
    BattlePreferences prefs_;
};
