#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/game_object.h"

namespace engine {

void RectTransform::Anchor(Vector2 anchorAndPivot, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
}

namespace {
struct Frame {
    // Maps a point of the element's local space (pivot at 0) to the screen.
    Vector2 origin;
    Vector2 scale{1, 1};
    Rect local;  // the element's rectangle in its local space
    Vector2 ToScreen(Vector2 p) const { return {origin.x + scale.x * p.x, origin.y + scale.y * p.y}; }
};

Frame FrameOf(const GameObject* obj) {
    if (!obj) {
        Frame f;
        f.local = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        return f;
    }
    Frame parent = FrameOf(obj->parent());
    auto* rt = obj->GetComponent<RectTransform>();
    if (!rt || obj->GetComponent<Canvas>()) {
        if (obj->GetComponent<Canvas>()) {
            Frame f;
            f.local = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
            return f;
        }
        return parent;  // plain grouping objects pass their parent's frame through
    }
    const Rect& pr = parent.local;
    float ax0 = pr.x + pr.width * rt->anchorMin.x, ax1 = pr.x + pr.width * rt->anchorMax.x;
    float ay0 = pr.y + pr.height * rt->anchorMin.y, ay1 = pr.y + pr.height * rt->anchorMax.y;
    float w = (ax1 - ax0) + rt->sizeDelta.x;
    float h = (ay1 - ay0) + rt->sizeDelta.y;
    Vector2 pivotInParent{ax0 + (ax1 - ax0) * rt->pivot.x + rt->anchoredPosition.x,
                          ay0 + (ay1 - ay0) * rt->pivot.y + rt->anchoredPosition.y};
    Vector3 s = obj->localScale();
    Frame f;
    f.origin = parent.ToScreen(pivotInParent);
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    f.local = {-rt->pivot.x * w, -rt->pivot.y * h, w, h};
    return f;
}
}  // namespace

Rect RectTransform::ScreenRect() const {
    Frame f = FrameOf(gameObject());
    Vector2 a = f.ToScreen({f.local.x, f.local.y});
    Vector2 b = f.ToScreen({f.local.x + f.local.width, f.local.y + f.local.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace engine
