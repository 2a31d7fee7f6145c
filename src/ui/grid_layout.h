#pragma once
#include "engine/component.h"
#include "engine/math.h"

// Lays the shown children of its object out in a grid from its top-left corner, in their order:
// down each column of `rows` cells, then on to the next column. Hidden children take no cell,
// so a list with gaps reads as one block.
class GridLayout : public engine::Component {
public:
    FL_COMPONENT(GridLayout)
    engine::Vector2 cellSize{100, 50};
    engine::Vector2 spacing{0, 0};
    int rows = 1;

    void LateUpdate() override { Arrange(); }
    void Arrange();
};
