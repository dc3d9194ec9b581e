/*
 * Reports how much room a grid of equal cells asks for, then gives each participating child its
 * cell. Both layout methods take an axis, 0 for x and 1 for y, and x has to come first because the
 * flexible row count is read from the group's own width. The x call of SetLayout only fixes
 * anchors and sizes; the y call works out columns and rows and places the children on both axes.
 * Children, padding and alignment come through the LayoutGroup base.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

TT_ENUM_NAMES(tt::GridLayoutGroup::Corner, "UpperLeft", "UpperRight", "LowerLeft", "LowerRight");
TT_ENUM_NAMES(tt::GridLayoutGroup::Axis, "Horizontal", "Vertical");
TT_ENUM_NAMES(tt::GridLayoutGroup::Constraint, "Flexible", "FixedColumnCount", "FixedRowCount");

namespace tt {

namespace {
// Rounds up without adding b - 1 first, which would overflow for the INT_MAX that cellsThatFit can
// return. 7 cells in 3 columns give 2 + 1 = 3 rows; a divisor of zero or less hands back a.
int ceilDiv(int a, int b) { return b > 0 ? a / b + (a % b > 0 ? 1 : 0) : a; }
// How many cells fit into `space` (at least one).
int cellsThatFit(float space, float cell, float gap) {
    // Cells that take no room would make the division below fail, so they count as fitting without
    // limit.
    if (cell + gap <= 0) return INT_MAX;
    // n cells have only n - 1 gaps, so one gap is added to the space first. The 0.001 keeps an
    // exact fit from being lost to rounding: space 320, cell 100 and gap 10 give 330.001 / 110, so
    // 3.
    return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
}
}  // namespace

LayoutSizes GridLayoutGroup::CalculateLayout(int axis) const {
    int count = static_cast<int>(rectChildren().size());
    int k = std::max(1, constraintCount);
    if (axis == 0) {
        int minColumns = 1, preferredColumns;
        if (constraint == Constraint::FixedColumnCount) {
            minColumns = preferredColumns = k;
        } else if (constraint == Constraint::FixedRowCount) {
            minColumns = preferredColumns = ceilDiv(count, k);
        } else {
            // The flexible grid can shrink to one column but prefers a nearly square shape: 10
            // children ask for 4 columns.
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
        float pad = static_cast<float>(padding.horizontal());
        return {pad + (cellSize.x + spacing.x) * minColumns - spacing.x,
                pad + (cellSize.x + spacing.x) * preferredColumns - spacing.x, 0};
    }
    int rows;
    if (constraint == Constraint::FixedColumnCount) {
        rows = ceilDiv(count, k);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = k;
    } else {
        // The width set by the x pass decides where rows wrap, so this result is stale if the
        // width changes later.
        float width = rectTransform() ? rectTransform()->size().x : 0;
        int columns = cellsThatFit(width - padding.horizontal(), cellSize.x, spacing.x);
        rows = ceilDiv(count, columns);
    }
    float space = padding.vertical() + (cellSize.y + spacing.y) * rows - spacing.y;
    return {space, space, 0};
}

void GridLayoutGroup::SetLayout(int axis) {
    RectTransform* self = rectTransform();
    if (!self) return;
    auto children = rectChildren();
    int count = static_cast<int>(children.size());
    if (count == 0) return;
    if (axis == 0) {
        // Cells are anchored at the top-left corner and sized by the grid.
        for (RectTransform* c : children) {
            // With both anchors on one point, the parent's size adds nothing and sizeDelta is the
            // whole size.
            c->anchorMin = c->anchorMax = {0, 1};
            c->sizeDelta = cellSize;
        }
        return;
    }
    Vec2 size = self->size();
    int k = std::max(1, constraintCount);
    int cellsX = 1, cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = k;
        if (count > cellsX) cellsY = ceilDiv(count, cellsX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = k;
        if (count > cellsY) cellsX = ceilDiv(count, cellsY);
    } else {
        cellsX = cellsThatFit(size.x - padding.horizontal(), cellSize.x, spacing.x);
        cellsY = cellsThatFit(size.y - padding.vertical(), cellSize.y, spacing.y);
    }
    // The corner's value holds two flags: odd means right, 2 and above means lower. LowerLeft is
    // 2, so x stays and y is mirrored.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        actualX = std::clamp(cellsX, 1, count);
        // Only cells in use count towards the block that gets aligned. 5 children with room for 4
        // columns and 6 rows use 4 by 2. The clamps need an upper bound of at least 1, which the
        // early return on an empty group ensures.
        actualY = std::clamp(cellsY, 1, ceilDiv(count, perMainAxis));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, ceilDiv(count, perMainAxis));
    }
    Vec2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int x, y;
        if (startAxis == Axis::Horizontal) {
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Mirrors within the used cells: with 4 columns, column 0 becomes 3.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

void GridLayoutGroup::Reflect(Reflector<GridLayoutGroup>& r) {
    r.base<LayoutGroup>()
        .field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("startCorner", &GridLayoutGroup::startCorner)
        .field("startAxis", &GridLayoutGroup::startAxis)
        .field("constraint", &GridLayoutGroup::constraint)
        .field("constraintCount", &GridLayoutGroup::constraintCount);
}

TT_COMPONENT(GridLayoutGroup);

}  // namespace tt
