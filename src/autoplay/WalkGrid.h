#pragma once
// The floor as the bot sees it: square cells over the x-z plane, each one either a place the
// player can stand and whether it stops sight (a wall). Built from a map's navigation mesh and
// walls in play, or from rows of characters for a small fixture.

#include <string>
#include <vector>

#include "platform/math/Vec.h"

namespace Autoplay {

struct Cell {
    int x = 0, z = 0;
    bool operator==(const Cell&) const = default;
};

class WalkGrid {
public:
    WalkGrid() = default;
    // `origin` is the (x, z) corner of cell (0, 0); every cell starts blocked and clear.
    WalkGrid(nk::Vec2 origin, float cellSize, int width, int depth);
    // One cell a unit from '#' (wall: blocked, opaque) and anything else (floor); the first row
    // is the far (+z) edge, as map layouts are written, with cell (0, 0) at the origin.
    static WalkGrid FromRows(const std::vector<std::string>& rows);

    int width() const { return width_; }
    int depth() const { return depth_; }
    float cellSize() const { return cellSize_; }
    bool Inside(Cell c) const { return c.x >= 0 && c.z >= 0 && c.x < width_ && c.z < depth_; }
    bool Walkable(Cell c) const { return Inside(c) && walkable_[Index(c)]; }
    bool Opaque(Cell c) const { return Inside(c) && opaque_[Index(c)]; }
    void SetWalkable(Cell c, bool walkable) { walkable_[Index(c)] = walkable; }
    void SetOpaque(Cell c, bool opaque) { opaque_[Index(c)] = opaque; }

    Cell CellAt(nk::Vec2 point) const;
    nk::Vec2 Centre(Cell c) const;
    int Index(Cell c) const { return c.z * width_ + c.x; }
    Cell CellOfIndex(int index) const { return {index % width_, index / width_}; }
    int cellCount() const { return width_ * depth_; }

    // No wall cell between the two points (a guard's line of sight, a knife's reach).
    bool ClearSight(nk::Vec2 from, nk::Vec2 to) const;
    // Every cell the straight walk between the two points crosses can be stood on.
    bool ClearWalk(nk::Vec2 from, nk::Vec2 to) const;
    // The walkable cell nearest `point` (itself when walkable), searched outwards a few rings.
    bool NearestWalkable(nk::Vec2 point, Cell& found) const;

private:
    template <class Blocked>
    bool ClearLine(nk::Vec2 from, nk::Vec2 to, Blocked blocked) const;

    nk::Vec2 origin_;
    float cellSize_ = 1;
    int width_ = 0, depth_ = 0;
    std::vector<char> walkable_, opaque_;
};

// Points on the floor plane as the bot reasons about them: world (x, z).
inline nk::Vec2 Flat(nk::Vec3 p) {
    return {p.x, p.z};
}

}  // namespace Autoplay
