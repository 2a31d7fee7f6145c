#pragma once
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// Layout of a user-interface element against its parent's rectangle, in pixels of the 1280x720
// reference screen (origin lower left). The object's local scale scales the element about its pivot.
class RectTransform : public Component {
public:
    FL_COMPONENT(RectTransform)
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Sets anchors and pivot to the same point: a fixed-size element placed relative to it.
    void Anchor(Vector2 anchorAndPivot, Vector2 position, Vector2 size);
    // Stretches over the parent with insets (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The element's rectangle on the screen.
    Rect ScreenRect() const;
};

// Root of a screen-space user interface covering the whole screen; higher sortingOrder on top.
class Canvas : public Component {
public:
    FL_COMPONENT(Canvas)
    int sortingOrder = 0;
};

}  // namespace engine
