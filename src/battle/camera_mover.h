#pragma once
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"

class BattleView;
class PlacePannel;
namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// Pans the battlefield camera by dragging, between minX and maxX.
class CameraMover : public engine::Component {
public:
    FL_COMPONENT(CameraMover)

    float moveSpeed = 10;
    float minX = 13;
    float maxX = 40;
    float cameraXOffset = 0;
    float cameraYOffset = 20;
    // The last frame in which the player's drag held the camera (the camera follower waits).
    int64_t lastPanFrame = -1;

    void InitMoverPosition();
    void InitMaxMovePosition(float enemyMaxPos);
    // The camera's x kept between the left end plus half the view and the right end minus it;
    // below the lower bound wins when the view is wider than the field.
    float ClampCameraX(float x) const;

    void Start() override;
    void LateUpdate() override;

private:
    engine::Camera* mainCamera = nullptr;
    engine::GameObject* cameraTrans = nullptr;
    BattleView* battleView = nullptr;
    PlacePannel* placePannel = nullptr;
    engine::Vector3 prevPos;
    engine::Vector3 pressPos;
    engine::Vector3 moveDelta;
    bool allowMove = false;
};
