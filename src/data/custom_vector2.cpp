/*
 * Builds a 2D point from an object, which must not be null.
 */
#include "data/custom_vector2.h"

#include "engine/game_object.h"

CustomVector2::CustomVector2(const engine::GameObject* obj) {
    engine::Vector3 p = obj->position();
    x = p.x;
    y = p.y;
}
