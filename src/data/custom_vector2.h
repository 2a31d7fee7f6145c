#pragma once

// A 2D point stored by value, in the game tables and in the player's saved decks.
struct CustomVector2 {
    float x = 0, y = 0;
    CustomVector2() = default;
    CustomVector2(float x_, float y_) : x(x_), y(y_) {}
};
