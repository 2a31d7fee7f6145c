/*
 * Turns a pointer drag into sideways camera movement. Start caches the camera and half the width
 * of its view, which the clamp relies on, and puts the camera at the left end of its range.
 * LateUpdate then moves it on each frame of a drag and stamps lastPanFrame, which the camera
 * follower reads along with ClampCameraX.
 */
#include "battle/camera_mover.h"

#include "battle/battle_view.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"
#include "placement/place_pannel.h"
#include "services/root_system.h"

void CameraMover::Start() {
    battleView = BattleView::Inst();
    mainCamera = RootSystem::Inst() ? RootSystem::Inst()->mainCamera : engine::Camera::main();
    cameraTrans = mainCamera ? mainCamera->gameObject() : nullptr;
    placePannel = battleView ? battleView->placePannel : nullptr;
    if (mainCamera) {
        // Half the view's width in world units; it has to be known before InitMoverPosition adds
        // it to minX.
        engine::Vector3 centre = mainCamera->ViewportToWorldPoint({0.5f, 0.5f, 0});
        engine::Vector3 leftEdge = mainCamera->ViewportToWorldPoint({0, 0.5f, 0});
        cameraXOffset = (centre - leftEdge).x;
    }
    InitMoverPosition();
}

void CameraMover::InitMoverPosition() {
    if (!cameraTrans) return;
    cameraTrans->SetPosition({minX + cameraXOffset, cameraYOffset, 0});
}

// The right end lies 1.5 past the given enemy position but no nearer than cameraXOffset + 20.5.
// With an offset of 9, a position of 25 gives 29.5 and one of 30 gives 31.5.
void CameraMover::InitMaxMovePosition(float enemyMaxPos) {
    float fromEnemyArea = enemyMaxPos + 1.5f;
    float fromView = cameraXOffset + 20.5f;
    maxX = fromEnemyArea < fromView ? fromView : fromEnemyArea;
}

// With minX 13, maxX 40 and an offset of 8, x stays between 21 and 32.
float CameraMover::ClampCameraX(float x) const {
    float lower = minX + cameraXOffset;
    float upper = maxX - cameraXOffset;
    if (x < lower) return lower;
    if (x > upper) return upper;
    return x;
}

void CameraMover::LateUpdate() {
    if (!mainCamera || !cameraTrans) return;
    if (engine::EventSystem::IsPointerOverGameObject() || engine::EventSystem::currentSelectedGameObject()) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        prevPos = mainCamera->ScreenToWorldPoint(engine::Input::mousePosition());
        // Decided once per press: a drag begun while placing is allowed does not pan.
        allowMove = !(placePannel && placePannel->allowPlace);
    }
    if (engine::Input::GetMouseButton(0) && allowMove) {
        // Stamped even if the pointer rests, so merely holding the button keeps the follower
        // waiting.
        lastPanFrame = engine::Time::frameCount();
        pressPos = mainCamera->ScreenToWorldPoint(engine::Input::mousePosition());
        moveDelta = pressPos - prevPos;
        engine::Vector3 camera = cameraTrans->position();
        float x = camera.x - moveDelta.x * moveSpeed * engine::Time::deltaTime();
        cameraTrans->SetPosition({ClampCameraX(x), camera.y, camera.z});
        // Converted again because the camera has just moved: the same screen point now lies
        // elsewhere in the world, and the old value would count the camera's own step as dragging.
        prevPos = mainCamera->ScreenToWorldPoint(engine::Input::mousePosition());
    }
    if (engine::Input::GetMouseButtonUp(0)) allowMove = false;
}
