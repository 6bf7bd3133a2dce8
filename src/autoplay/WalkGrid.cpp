/*
 * Stores walkability and opacity as two flat arrays, one entry per cell, row after row along x,
 * and answers questions about points by converting them to cells. Both line tests share one
 * sampling walk and differ only in which cells block it. Cells outside the grid are neither
 * walkable nor opaque, so callers need no bounds check before asking.
 */
#include "autoplay/WalkGrid.h"

#include <algorithm>
#include <cmath>

namespace Autoplay {

WalkGrid::WalkGrid(nk::Vec2 origin, float cellSize, int width, int depth)
    : origin_(origin),
      cellSize_(cellSize),
      width_(width),
      depth_(depth),
      walkable_(static_cast<size_t>(width * depth), 0),
      opaque_(static_cast<size_t>(width * depth), 0) {}

WalkGrid WalkGrid::FromRows(const std::vector<std::string>& rows) {
    const int depth = static_cast<int>(rows.size());
    int width = 0;
    // The longest row sets the width; cells past the end of a shorter row keep their initial
    // state, blocked but not opaque.
    for (const std::string& row : rows) width = std::max(width, static_cast<int>(row.size()));
    WalkGrid grid({0, 0}, 1, width, depth);
    for (int r = 0; r < depth; ++r) {
        for (int x = 0; x < static_cast<int>(rows[r].size()); ++x) {
            // Text runs from the far edge down while z grows away from the origin: with 3 rows,
            // row 0 becomes z = 2 and row 2 becomes z = 0.
            const Cell c{x, depth - 1 - r};
            const bool wall = rows[r][x] == '#';
            grid.SetWalkable(c, !wall);
            grid.SetOpaque(c, wall);
        }
    }
    return grid;
}

Cell WalkGrid::CellAt(nk::Vec2 point) const {
    // Floor, not a plain cast, which would round towards zero: a point 0.3 cells before the origin
    // gives -1, outside the grid, instead of 0.
    return {static_cast<int>(std::floor((point.x - origin_.x) / cellSize_)),
            static_cast<int>(std::floor((point.y - origin_.y) / cellSize_))};
}

nk::Vec2 WalkGrid::Centre(Cell c) const {
    return {origin_.x + (static_cast<float>(c.x) + 0.5f) * cellSize_,
            origin_.y + (static_cast<float>(c.z) + 0.5f) * cellSize_};
}

template <class Blocked>
bool WalkGrid::ClearLine(nk::Vec2 from, nk::Vec2 to, Blocked blocked) const {
    // Samples a quarter of a cell apart: no wall cell can slip between two of them.
    const float length = (to - from).Length();
    // A length of 3 with cells of 1 gives 12 steps, so 13 samples with both ends included. The
    // minimum of 1 avoids dividing by zero when the points coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (cellSize_ * 0.25f))));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        if (blocked(CellAt(from + (to - from) * t))) return false;
    }
    return true;
}

// Ground outside the grid does not stop sight.
bool WalkGrid::ClearSight(nk::Vec2 from, nk::Vec2 to) const {
    return ClearLine(from, to, [this](Cell c) { return Opaque(c); });
}

// Leaving the grid fails the walk, unlike sight.
bool WalkGrid::ClearWalk(nk::Vec2 from, nk::Vec2 to) const {
    return ClearLine(from, to, [this](Cell c) { return !Walkable(c); });
}

bool WalkGrid::NearestWalkable(nk::Vec2 point, Cell& found) const {
    const Cell at = CellAt(point);
    constexpr int kRings = 6;
    float best = 1e30f;
    for (int ring = 0; ring <= kRings; ++ring) {
        for (int dz = -ring; dz <= ring; ++dz) {
            for (int dx = -ring; dx <= ring; ++dx) {
                // Visits only the border of the square, as the inner cells were tried in earlier
                // rings.
                if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
                const Cell c{at.x + dx, at.z + dz};
                if (!Walkable(c)) continue;
                const float d = (Centre(c) - point).SqrLength();
                if (d < best) {
                    best = d;
                    found = c;
                }
            }
        }
        // A ring is compared in full before stopping. If all rings fail, `found` is left
        // untouched.
        if (best < 1e30f) return true;
    }
    return false;
}

}  // namespace Autoplay
