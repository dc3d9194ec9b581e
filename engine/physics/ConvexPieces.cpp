/*
 * Cuts an arbitrary outline into counter-clockwise convex pieces that Box2D can hold. The outline
 * is first cleaned of repeated and collinear points and turned counter-clockwise, which the later
 * steps rely on. A convex result is split into fans, another is ear-clipped into triangles, and
 * when clipping gets stuck its convex hull is used. Every piece has to pass usable before it is
 * handed out.
 */
#include "engine/physics/ConvexPieces.h"

#include <algorithm>
#include <cmath>

namespace tt {
namespace {

// Twice the signed area of triangle o, a, b: positive when b lies to the left of the line from o
// to a, zero when the three are in line.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Shoelace sum: positive for counter-clockwise outlines, negative for clockwise ones, so the sign
// also tells the winding.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// The turn at b is too slight to matter (or b doubles back on a straight line).
bool straight(Vec2 a, Vec2 b, Vec2 c) {
    // The cross product is both lengths times the sine of the turn, so the limit is on the angle
    // and does not depend on the outline's size.
    return std::fabs(cross(a, b, c)) <= 1e-6f * Distance(a, b) * Distance(b, c);
}

// Without repeated points and points lying on the line through their neighbours.
std::vector<Vec2> cleaned(const std::vector<Vec2>& in) {
    std::vector<Vec2> q;
    for (Vec2 v : in)
        if (q.empty() || Distance(v, q.back()) >= kPieceMinEdge) q.push_back(v);
    while (q.size() > 1 && Distance(q.front(), q.back()) < kPieceMinEdge) q.pop_back();
    for (size_t i = 0; q.size() >= 3 && i < q.size();) {
        size_t n = q.size();
        if (straight(q[(i + n - 1) % n], q[i], q[(i + 1) % n])) {
            q.erase(q.begin() + static_cast<long>(i));
            // Steps back one vertex to test it against its new neighbour; after removing index 0
            // the last vertex is still ahead in the loop.
            i = i == 0 ? 0 : i - 1;  // the neighbour may have become straight
        } else {
            ++i;
        }
    }
    return q;
}

bool convex(const std::vector<Vec2>& ccw) {
    for (size_t i = 0, n = ccw.size(); i < n; ++i)
        if (cross(ccw[(i + n - 1) % n], ccw[i], ccw[(i + 1) % n]) <= 0) return false;
    return true;
}

bool usable(const std::vector<Vec2>& piece) {
    if (piece.size() < 3 || piece.size() > static_cast<size_t>(kPieceMaxVertices)) return false;
    // Tests all pairs, not just edges, because Box2D welds any two points that are too close,
    // which could leave fewer than three.
    for (size_t i = 0; i < piece.size(); ++i)
        for (size_t j = i + 1; j < piece.size(); ++j)
            if (Distance(piece[i], piece[j]) < kPieceMinEdge) return false;
    return signedArea(piece) >= kPieceMinArea;
}

// A convex counter-clockwise polygon as fans of at most kPieceMaxVertices vertices.
void splitConvex(const std::vector<Vec2>& ccw, std::vector<std::vector<Vec2>>& out) {
    size_t n = ccw.size();
    if (n <= static_cast<size_t>(kPieceMaxVertices)) {
        if (usable(ccw)) out.push_back(ccw);
        return;
    }
    // Each fan shares vertex 0 and one edge with the next. With 10 vertices the first takes 0 and
    // 1..7, the second 0 and 7..9.
    for (size_t i = 1; i + 1 < n; i += kPieceMaxVertices - 2) {
        std::vector<Vec2> piece{ccw[0]};
        for (size_t j = i; j < n && j < i + kPieceMaxVertices - 1; ++j) piece.push_back(ccw[j]);
        if (usable(piece)) out.push_back(std::move(piece));
    }
}

bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise polygon; false when no ear is left (the outline
// crosses itself).
bool triangulate(const std::vector<Vec2>& p, std::vector<std::vector<Vec2>>& out) {
    std::vector<size_t> idx(p.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::vector<std::vector<Vec2>> tris;
    while (idx.size() > 3) {
        size_t m = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            size_t a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
            // A reflex or flat corner is no ear, since its triangle would lie outside the outline
            // or have no area.
            if (cross(p[a], p[b], p[c]) <= 0) continue;
            bool blocked = false;
            for (size_t j : idx)
                if (j != a && j != b && j != c && inTriangle(p[j], p[a], p[b], p[c])) {
                    blocked = true;
                    break;
                }
            if (blocked) continue;
            tris.push_back({p[a], p[b], p[c]});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
        }
        // Leaves before anything reaches out, so the caller can switch to the hull without stray
        // triangles.
        if (!clipped) return false;
    }
    tris.push_back({p[idx[0]], p[idx[1]], p[idx[2]]});
    for (auto& t : tris)
        if (usable(t)) out.push_back(std::move(t));
    return true;
}

// Monotone chain; counter-clockwise, without collinear points.
std::vector<Vec2> hull(std::vector<Vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) return pts;
    std::vector<Vec2> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // The upper chain runs back from the second-last point; t keeps it from popping points of the
    // finished lower chain.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // The upper chain ends on the starting point again, so that duplicate is cut off.
    h.resize(k - 1);
    return h;
}

}  // namespace

std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline) {
    std::vector<std::vector<Vec2>> out;
    std::vector<Vec2> p = cleaned(outline);
    if (p.size() < 3) return out;
    float area = signedArea(p);
    if (std::fabs(area) < kPieceMinArea) return out;
    if (area < 0) std::reverse(p.begin(), p.end());
    if (convex(p)) {
        splitConvex(p, out);
    } else if (!triangulate(p, out)) {
        out.clear();
        splitConvex(cleaned(hull(p)), out);
    }
    return out;
}

}  // namespace tt
