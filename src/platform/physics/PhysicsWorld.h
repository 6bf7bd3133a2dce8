#pragma once
// The running engine's collision world: every active, enabled collider, the broad-phase
// tree over them, ray and overlap queries, and the fixed physics steps that report
// trigger contacts. Steps run on scaled game time (0.02 s each by default, none while the
// time scale is 0, at most kMaxStepsPerFrame per frame so a long frame cannot snowball).
//
// Trigger contacts: a trigger collider overlapping another collider (trigger or not, of a
// different object) calls OnTriggerEnter(other) on the step the overlap begins and
// OnTriggerStay(other) on every later step while it lasts, on the active and enabled
// components of both objects, the trigger's object first. A contact whose collider is
// switched off, or whose object is deactivated or destroyed, ends without a callback; an
// overlap after that enters again.
//
//   nk::PhysicsWorld& physics = nk::Engine::Instance().Use<nk::PhysicsWorld>();
//   nk::RaycastHit hit;  // the nearest collider the ray meets
//   int walls = nk::LayerMask::GetMask({"Wall"});
//   if (physics.Raycast(eye, dir, hit, 20, walls, nk::QueryTriggerInteraction::Ignore)) ...

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/System.h"
#include "platform/physics/AabbTree.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Shapes.h"

namespace nk {

class Collider;

class PhysicsWorld final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::Physics;
    static constexpr float kDefaultFixedTimeStep = 0.02f;
    static constexpr int kMaxStepsPerFrame = 8;
    // How far a collider may move before its broad-phase box is rebuilt.
    static constexpr float kFatMargin = 0.1f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    PhysicsWorld() = default;
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Engine stage: re-reads every collider's pose, then runs the fixed steps that are due.
    void Step(float dt) override;

    float fixedTimeStep() const { return fixedTimeStep_; }
    void SetFixedTimeStep(float seconds) {
        fixedTimeStep_ = seconds > 0 ? seconds : fixedTimeStep_;
    }
    int64_t stepCount() const { return stepCount_; }
    int colliderCount() const { return static_cast<int>(proxies_.size() - freeSlots_.size()); }

    // Re-reads the pose and fields of every collider now, for code that moved something and
    // queries it within the same frame.
    void SyncTransforms();
    // Re-reads one collider (a mover after it moved).
    void Refresh(const Collider& collider);

    // Whether a ray from `origin` along `direction` meets a collider on `layerMask` within
    // `maxDistance`; `hit` gets the nearest one. Triggers are skipped unless asked for.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = LayerMask::kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) const;
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                 int layerMask = LayerMask::kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) const;
    // Replaces `results` with the colliders that overlap the sphere; returns how many.
    int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results,
                      int layerMask = LayerMask::kEverything,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) const;

    // visit(Collider&, const WorldShape&, bool isTrigger) for every collider on the mask
    // whose broad-phase box overlaps `box`; the exact test is up to the caller.
    template <class F>
    void ForEachNear(const Aabb& box, int layerMask, F&& visit) const {
        tree_.Query(box, static_cast<uint32_t>(layerMask), [&](int slot) {
            const Proxy& p = proxies_[slot];
            visit(*p.collider, p.shape, p.trigger);
        });
    }

private:
    friend class Collider;

    struct Proxy {
        Collider* collider = nullptr;  // null while the slot is free
        uint32_t id = 0;  // fresh for every registration, so stale contacts never match
        int leaf = AabbTree::kNull;
        uint32_t layerBit = 0;
        bool trigger = false;
        WorldShape shape;
    };
    struct Contact {
        uint64_t key;       // both ids, lower first: the sort order of the contact lists
        int first, second;  // slots; `first` is the trigger (the lower id when both are)
        uint32_t firstId, secondId;
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    const WorldShape& shapeOf(const Collider& collider) const;
    void Sync(Proxy& proxy);
    void RunContacts();
    bool Live(int slot, uint32_t id) const;
    // Calls the hook on the components of self's object; false once either side is gone.
    bool Notify(int self, uint32_t selfId, int other, uint32_t otherId, bool entered);

    std::vector<Proxy> proxies_;
    std::vector<int> freeSlots_;
    AabbTree tree_;
    uint32_t nextId_ = 0;
    std::vector<Contact> contacts_;  // the last step's, sorted by key
    std::vector<Contact> found_;     // this step's overlaps
    std::vector<Contact> kept_;      // this step's contacts that outlived their callbacks
    double accumulator_ = 0;
    float fixedTimeStep_ = kDefaultFixedTimeStep;
    int64_t stepCount_ = 0;
    bool stepping_ = false;
};

}  // namespace nk
