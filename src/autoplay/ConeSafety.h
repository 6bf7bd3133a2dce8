#pragma once
// How exposed a point of the floor is to the guards' view cones, as they are drawn on screen:
// each cone a sector of the floor (apex, facing, opening, reach) that walls cut off. A point
// inside a cone is seen; one a little outside is at risk, since a cone turns and walks.

#include <vector>

#include "autoplay/WalkGrid.h"

namespace Autoplay {

struct ViewCone {
    nk::Vec2 apex;
    nk::Vec2 facing;       // unit
    float halfAngle = 60;  // degrees
    float reach = 2;
    // A boss: it takes more than one knife and shoots volleys, so it is never run at in sight.
    bool sturdy = false;
    const void* watcher = nullptr;  // whose cone it is, to follow it from frame to frame
};

class ConeSafety {
public:
    explicit ConeSafety(const WalkGrid& grid) : grid_(grid) {}

    std::vector<ViewCone>& cones() { return cones_; }
    const std::vector<ViewCone>& cones() const { return cones_; }

    // Inside a cone with a clear line from its apex; the first such cone, or null.
    const ViewCone* SeenBy(nk::Vec2 point) const;
    bool Seen(nk::Vec2 point) const { return SeenBy(point) != nullptr; }
    // 0 when no cone comes within `margin` of the point (or a wall hides it), rising to 1 at
    // the edge of a cone and staying 1 inside.
    float Exposure(nk::Vec2 point, float margin) const;
    // The same for one of the cones.
    float ConeExposure(const ViewCone& cone, nk::Vec2 point, float margin) const;

    // How far the point lies outside the cone's sector (0 inside), ignoring walls.
    static float DistanceOutside(const ViewCone& cone, nk::Vec2 point);

private:
    const WalkGrid& grid_;
    std::vector<ViewCone> cones_;
};

}  // namespace Autoplay
