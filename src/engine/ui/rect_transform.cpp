/*
 * Turns anchors, pivot, offset and size into screen rectangles, and keeps the list of existing
 * canvases. A rectangle is found by climbing the parents to a canvas or the root, then composing
 * frames back down; nothing is cached, so each query pays for the whole chain.
 */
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
    // With a centred pivot the offset is half the difference of the insets: left 10 and right 30
    // in a parent 100 wide give offset -10 and width 60, covering 10 to 70.
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
}

RectTransform::Frame RectTransform::ScreenFrame() {
    Frame f;
    f.local = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    return f;
}

RectTransform::Frame RectTransform::FrameIn(const Frame& parent, Vector3 s) const {
    const Rect& pr = parent.local;
    float ax0 = pr.x + pr.width * anchorMin.x, ax1 = pr.x + pr.width * anchorMax.x;
    float ay0 = pr.y + pr.height * anchorMin.y, ay1 = pr.y + pr.height * anchorMax.y;
    float w = (ax1 - ax0) + sizeDelta.x;
    float h = (ay1 - ay0) + sizeDelta.y;
    Vector2 pivotInParent{ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x,
                          ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y};
    Frame f;
    // Only the parent's scale moves the pivot; the element's own scale acts on what lies inside,
    // so scaling leaves the pivot in place.
    f.origin = parent.ToScreen(pivotInParent);
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    f.local = {-pivot.x * w, -pivot.y * h, w, h};
    return f;
}

Rect RectTransform::Frame::ScreenRect() const {
    Vector2 a = ToScreen({local.x, local.y});
    Vector2 b = ToScreen({local.x + local.width, local.y + local.height});
    // A negative scale swaps the corners, hence the min and abs.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

namespace {
RectTransform::Frame FrameOf(const GameObject* obj) {
    if (!obj) return RectTransform::ScreenFrame();
    const RectTransform* rt = nullptr;
    for (auto& c : obj->components()) {
        // A canvas wins even over a RectTransform found earlier on the same object, and ends the
        // climb.
        if (ComponentCast<Canvas>(c.get())) return RectTransform::ScreenFrame();
        if (!rt) rt = ComponentCast<RectTransform>(c.get());
    }
    RectTransform::Frame parent = FrameOf(obj->parent());
    if (!rt) return parent;  // plain grouping objects pass their parent's frame through
    return rt->FrameIn(parent, obj->localScale());
}

std::vector<Canvas*>& Canvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

Rect RectTransform::ScreenRect() const { return FrameOf(gameObject()).ScreenRect(); }

Canvas::Canvas() { Canvases().push_back(this); }

// The collected nodes and items point into the other canvas's subtree, so the copy starts unbuilt.
Canvas::Canvas(const Canvas& other) : Component(other), sortingOrder(other.sortingOrder) { Canvases().push_back(this); }

Canvas::~Canvas() { std::erase(Canvases(), this); }

const std::vector<Canvas*>& Canvas::All() { return Canvases(); }

}  // namespace engine
