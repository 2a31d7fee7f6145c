#pragma once
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

class BaseUnit;
class BattleView;
class CameraMover;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

// During a battle, eases the camera towards the front: the allies' foremost fighting unit, or
// else the midpoint of the closest pair of foes, within the camera mover's clamp. A drag by the
// player takes over; following resumes after kIdleSeconds without one. Units out of view show as
// small markers in their side's colour at the screen edge. It only reads the battle.
class CameraFollower : public engine::Component {
public:
    FL_COMPONENT(CameraFollower)

    static constexpr float kIdleSeconds = 3;
    // Share of the remaining way the camera moves per frame of the game.
    static constexpr float kEase = 0.06f;

    CameraMover* mover = nullptr;
    // Marker texts are made under this user-interface element (the whole screen).
    engine::GameObject* markerRoot = nullptr;
    bool following = true;  // the player's preference, read when a battle starts

    // Where the camera's centre should be, or false when nothing fights (no unit on a side).
    static bool FrontX(const std::vector<BaseUnit*>& allies, const std::vector<BaseUnit*>& enemies, float& x);

    int ExecutionOrder() const override { return 100; }  // after the mover's own step
    void Awake() override;
    void LateUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Markers shown in the last frame (for tests).
    int shownMarkers() const { return shownMarkers_; }

private:
    void Follow(BattleView& battle);
    void ShowMarkers(BattleView* battle);
    engine::Text* Marker(size_t i);

    float idleSeconds_ = kIdleSeconds;
    bool wasInBattle_ = false;
    std::vector<engine::Text*> markers_;
    int shownMarkers_ = 0;
};
