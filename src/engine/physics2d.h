#pragma once
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// Axis-aligned box shape of an object, for overlap queries. Only enabled shapes on active
// objects take part.
class BoxCollider2D : public Component {
public:
    FL_COMPONENT(BoxCollider2D)
    Vector2 size{1, 1};
    Vector2 offset{0, 0};

    // World centre and size at the object's current position and scale.
    Vector2 worldCenter() const;
    Vector2 worldSize() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

class Physics2D {
public:
    // Shapes overlapping the box (edges touching do not count), in the order they were enabled.
    static BoxCollider2D* OverlapBox(Vector2 center, Vector2 size, float angle = 0);
    static std::vector<BoxCollider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle = 0);

private:
    friend class BoxCollider2D;
    static inline std::vector<BoxCollider2D*> shapes_;
};

}  // namespace engine
