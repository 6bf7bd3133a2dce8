#pragma once
// Moves a character by a displacement and slides it along solid colliders (walls, a
// closed gate, other characters) instead of stopping it dead. It is itself an upright
// capsule collider, so triggers and rays see it. Switched off it takes no part in physics
// and Move does nothing, so code can place the object freely; colliders on the mover's own
// object and its children never block it. Big moves are cut into steps of half the radius,
// so even a fast character cannot pass through a thin wall. A move that an edge stops
// head-on while the way is open a little aside (the jamb of a door one cell wide) is turned
// aside, so the character rounds the corner instead of catching on it.

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
    return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(flag)) != 0;
}

class CharacterMover final : public Collider {
public:
    static constexpr int kMaxSubsteps = 1024;
    // A move is caught when it makes less than this share of its length ahead.
    static constexpr float kCaughtShare = 0.3f;
    // Steps aside, up to a radius, at which the corner probes look.
    static constexpr int kCornerProbes = 4;

    float radius = 0.5f;
    float height = 2;  // including both caps
    // Solid colliders may overlap the capsule this deep before they push it back; the slack
    // keeps a character resting on the floor or against a wall from jittering. At most a
    // quarter of the radius is used.
    float skinWidth = 0.05f;

    // Moves the object by `motion` (world units), sliding along what blocks it. Returns the
    // sides on which something pushed back.
    CollisionFlags Move(Vec3 motion);
    CollisionFlags collisionFlags() const { return flags_; }

    WorldShape ComputeWorldShape() const override;
    bool actsAsTrigger() const override { return false; }
    static void Describe(FieldList<CharacterMover>& fields);

private:
    void Depenetrate(WorldShape& shape, Vec3& offset, Vec3 fallback);
    // Moves `shape` by `motion` in half-radius steps, pushed out of what it meets; returns
    // how far it went.
    Vec3 Sweep(WorldShape& shape, Vec3 motion);
    // 1 or -1 (left or right of the move, seen from above with +y up) when `moved`, the
    // plain move's result, was caught by an edge that a step aside rounds; 0 otherwise.
    float CornerSlip(const WorldShape& start, Vec3 motion, Vec3 moved);

    std::vector<WorldShape> nearby_;  // kept between moves to reuse its storage
    CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace nk
