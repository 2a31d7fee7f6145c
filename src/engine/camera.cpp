/*
 * Keeps track of the main camera and converts points between screen pixels, the 0 to 1 viewport
 * and the world. The conversions scale around the object's position, which is the middle of the
 * view.
 */
#include "engine/camera.h"

#include "engine/game_object.h"

namespace engine {

Camera* Camera::main() { return main_; }

void Camera::OnEnable() {
    if (isMain) main_ = this;
}
void Camera::OnDisable() {
    // Another camera may have taken over since, and its claim must survive this one's disabling.
    if (main_ == this) main_ = nullptr;
}
Camera::~Camera() {
    if (main_ == this) main_ = nullptr;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Vector3 p = gameObject()->position();
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    // With size 5 and aspect 16:9, viewport x of 1 lies about 8.89 units right of the camera.
    return {p.x + (v.x - 0.5f) * 2.0f * halfW, p.y + (v.y - 0.5f) * 2.0f * halfH, p.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint({s.x / static_cast<float>(Screen::width()), s.y / static_cast<float>(Screen::height()), 0});
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    Vector3 p = gameObject()->position();
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    float vx = (w.x - p.x) / (2.0f * halfW) + 0.5f;
    float vy = (w.y - p.y) / (2.0f * halfH) + 0.5f;
    return {vx * static_cast<float>(Screen::width()), vy * static_cast<float>(Screen::height()), 0};
}

}  // namespace engine
