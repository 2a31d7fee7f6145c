/*
 * Overlap queries over one shared list of box colliders: a collider joins the list when enabled,
 * leaves it when disabled or destroyed, and the queries scan it front to back, working out world
 * boxes from the objects' current transforms.
 */
#include "engine/physics2d.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace engine {

Vector2 BoxCollider2D::worldCenter() const {
    Vector3 p = gameObject()->position();
    Vector3 s = gameObject()->lossyScale();
    return {p.x + offset.x * s.x, p.y + offset.y * s.y};
}

Vector2 BoxCollider2D::worldSize() const {
    Vector3 s = gameObject()->lossyScale();
    // A mirrored object has a negative scale: size 1 at scale -2 is still 2 wide.
    return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

void BoxCollider2D::OnEnable() { Physics2D::shapes_.push_back(this); }

void BoxCollider2D::OnDisable() {
    auto& v = Physics2D::shapes_;
    // Does nothing when the collider is not listed, so OnDestroy may run after OnDisable.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void BoxCollider2D::OnDestroy() { OnDisable(); }

namespace {
bool Overlaps(const BoxCollider2D* c, Vector2 center, Vector2 size) {
    Vector2 cc = c->worldCenter();
    Vector2 cs = c->worldSize();
    return std::fabs(cc.x - center.x) < (cs.x + size.x) * 0.5f && std::fabs(cc.y - center.y) < (cs.y + size.y) * 0.5f;
}
}  // namespace

BoxCollider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float) {
    for (BoxCollider2D* c : shapes_)
        if (Overlaps(c, center, size)) return c;
    return nullptr;
}

std::vector<BoxCollider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float) {
    std::vector<BoxCollider2D*> out;
    for (BoxCollider2D* c : shapes_)
        if (Overlaps(c, center, size)) out.push_back(c);
    return out;
}

}  // namespace engine
