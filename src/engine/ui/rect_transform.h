#pragma once
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class GameObject;
class Graphic;
class Image;
class Text;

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

    // How an element's local space maps onto the screen: a point p of it (pivot at 0) is at
    // origin + scale * p, and the element covers `local`.
    struct Frame {
        Vector2 origin;
        Vector2 scale{1, 1};
        Rect local;
        Vector2 ToScreen(Vector2 p) const { return {origin.x + scale.x * p.x, origin.y + scale.y * p.y}; }
        // The element's rectangle on the screen.
        Rect ScreenRect() const;
    };
    // The whole screen: what a canvas lays its children out in.
    static Frame ScreenFrame();
    // This element's frame inside its parent's, with its object's local scale.
    Frame FrameIn(const Frame& parent, Vector3 localScale) const;
};

// Root of a screen-space user interface covering the whole screen; higher sortingOrder on top.
// Every canvas is known to the event system, which keeps what it draws between changes.
class Canvas : public Component {
public:
    FL_COMPONENT(Canvas)
    int sortingOrder = 0;

    Canvas();
    Canvas(const Canvas& other);
    ~Canvas() override;
    // Every canvas component in existence (templates' too), in creation order.
    static const std::vector<Canvas*>& All();

private:
    friend class EventSystem;
    // What the event system collected under this canvas, for the subtree version it saw: the
    // objects it walked (each with its rectangle and the index of its parent among them) and the
    // drawn graphics, back to front.
    struct Node {
        GameObject* obj;
        const RectTransform* rect;  // null: the object passes its parent's frame through
        int parent;                 // -1 for the canvas's own object
    };
    struct Item {
        Graphic* graphic;
        Image* image;
        Text* text;
        int node;
        bool hasRect;  // only graphics with a RectTransform are drawn and hit
    };
    bool built_ = false;
    uint64_t builtVersion_ = 0;
    std::vector<Node> nodes_;
    std::vector<Item> items_;
};

}  // namespace engine
