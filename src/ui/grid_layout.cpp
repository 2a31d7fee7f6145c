/*
 * Repositions the shown children at every late update, so a child shown or hidden since then moves
 * the ones after it.
 */
#include "ui/grid_layout.h"

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"

void GridLayout::Arrange() {
    engine::GameObject* obj = gameObject();
    // Keeps the divisor below at least 1.
    const int perColumn = rows > 0 ? rows : 1;
    int cell = 0;
    for (int i = 0; i < obj->childCount(); ++i) {
        engine::GameObject* child = obj->GetChild(i);
        if (!child->activeSelf()) continue;
        auto* rt = child->GetComponent<engine::RectTransform>();
        if (!rt) continue;
        // With 3 rows the fifth placed child is cell 4: column 1, row 1.
        const int column = cell / perColumn, row = cell % perColumn;
        ++cell;
        const engine::Vector2 at{static_cast<float>(column) * (cellSize.x + spacing.x),
                                 -static_cast<float>(row) * (cellSize.y + spacing.y)};
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->sizeDelta = cellSize;
        if (!(rt->anchoredPosition == at)) rt->anchoredPosition = at;
    }
}
