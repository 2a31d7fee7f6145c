#pragma once
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// The game screen: a 1280x720 landscape reference; the window letterboxes it.
class Screen {
public:
    static constexpr int width() { return 1280; }
    static constexpr int height() { return 720; }
    static constexpr int kNeverSleep = -1;
    static inline int sleepTimeout = 0;
};

// Orthographic camera looking at its object's x and y.
class Camera : public Component {
public:
    FL_COMPONENT(Camera)
    float orthographicSize = 5;  // half the visible height, world units
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    bool isMain = true;

    static Camera* main();
    float aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }
    // Screen pixels (origin lower left) to world; z of the result is the camera's.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    static inline Camera* main_ = nullptr;
};

}  // namespace engine
