#pragma once
// Lays the children out in equal cells, row by row (or column by column) from a start corner.
#include "engine/ui/LayoutGroup.h"

namespace tt {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    LayoutSizes CalculateLayout(int axis) const override;
    void SetLayout(int axis) override;

    static void Reflect(Reflector<GridLayoutGroup>& r);
};

}  // namespace tt
