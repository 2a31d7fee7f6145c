#pragma once
// Developer test actions bound to controls of the developer panel.
#include <cstdint>
#include <string>

#include "engine/component.h"

namespace engine {
class GameObject;
}

class TestModes : public engine::Component {
public:
    FL_COMPONENT(TestModes)

    // Its direct children are the units that ButtonPlayAni animates.
    engine::GameObject* charListRoot = nullptr;

    // Loads "Main" again: a full restart through start-up.
    void ButtonRestartScene();
    // Plays the animation state on every direct child of charListRoot that has an animator.
    void ButtonPlayAni(const std::string& aniName);
    // Adds num (negative lowers it) to the highest stage, saves the battle record and resets the
    // battle screen.
    void ButtonAddHightestStage(int32_t num);

    void RemapReferences(const engine::CloneMap& map) override;
};
