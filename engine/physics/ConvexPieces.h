#pragma once
// Box2D holds only convex polygons of 3..8 vertices without slivers; collider outlines may be
// concave, long or degenerate (an object scaled to zero). This cuts an outline into pieces
// Box2D accepts.
#include <vector>

#include "engine/core/Math.h"

namespace tt {

// Shortest edge and smallest area a piece may have: Box2D welds closer points and cannot
// find the centre of a flat polygon.
constexpr float kPieceMinEdge = 0.005f;  // b2_linearSlop
constexpr float kPieceMinArea = kPieceMinEdge * kPieceMinEdge;
constexpr int kPieceMaxVertices = 8;     // b2_maxPolygonVertices

// Convex pieces covering the outline (any winding), each counter-clockwise with
// 3..kPieceMaxVertices vertices. Concave outlines are cut into triangles; a self-crossing
// outline falls back to its convex hull. Empty when the outline has no usable area.
std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline);

}  // namespace tt
