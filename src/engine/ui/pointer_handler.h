#pragma once
#include "engine/math.h"

namespace engine {

struct PointerEventData {
    Vector2 position;       // screen pixels, origin lower left
    Vector2 pressPosition;  // where the press began
    Vector2 delta;          // movement since the previous event
};

// Implemented by components that take pointer events; events go to the nearest handler at or
// above the topmost graphic under the pointer.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    // Whether pressing it selects it (buttons, fields); selection is what "focus" queries see.
    virtual bool Selectable() const { return false; }
};

}  // namespace engine
