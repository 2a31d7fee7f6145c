#pragma once
#include "engine/math.h"

namespace engine {
class GameObject;
}

// A 2D point stored by value, in the game tables and in the player's saved decks.
struct CustomVector2 {
    float x = 0, y = 0;
    CustomVector2() = default;
    CustomVector2(float x_, float y_) : x(x_), y(y_) {}
    explicit CustomVector2(engine::Vector2 v) : x(v.x), y(v.y) {}
    // x and y of the object's world position; its depth is dropped.
    explicit CustomVector2(const engine::GameObject* obj);

    engine::Vector2 ToVector2() const { return {x, y}; }
};
