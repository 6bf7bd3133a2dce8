/*
 * Keeps one proxy per registered collider in a slot array, with a matching leaf in the broad-phase
 * tree. A frame's Step first copies poses into the proxies, then runs the fixed steps due, each of
 * which collects trigger overlaps, compares them with the last step's and calls the hooks. Queries
 * read the proxies and not the live transforms, so they see a moved collider only after a sync or
 * refresh. Slots are reused, which is why contacts carry ids as well as slots.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"

namespace nk {
namespace {

// The same pair gives one key whichever side found it: ids 7 and 3 both put 3 in the upper half
// and 7 in the lower.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32 | b) : (uint64_t{b} << 32 | a);
}

// An object destroyed this frame still exists until the frame ends; physics already
// treats it as gone.
bool Gone(const Collider& c) {
    return c.gameObject().destroying();
}

}  // namespace

// Clears the back-pointers of colliders that outlive the world, so none is left pointing into
// freed memory.
PhysicsWorld::~PhysicsWorld() {
    for (Proxy& p : proxies_)
        if (p.collider) {
            p.collider->world_ = nullptr;
            p.collider->proxy_ = -1;
        }
}

void PhysicsWorld::Register(Collider& c) {
    // A collider belongs to one world at a time; registering it twice would leave a second proxy
    // that nothing removes.
    if (c.world_) return;
    int slot;
    if (freeSlots_.empty()) {
        slot = static_cast<int>(proxies_.size());
        proxies_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Proxy& p = proxies_[slot];
    p.collider = &c;
    // Ids start at 1, so the 0 of a freed slot never matches a recorded contact.
    p.id = ++nextId_;
    p.shape = c.ComputeWorldShape();
    p.layerBit = static_cast<uint32_t>(LayerMask::Bit(c.gameObject().layer()));
    p.trigger = c.actsAsTrigger();
    p.leaf = tree_.Insert(p.shape.Bounds().Expanded(kFatMargin), slot, p.layerBit);
    c.world_ = this;
    c.proxy_ = slot;
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.world_ != this) return;
    Proxy& p = proxies_[c.proxy_];
    tree_.Remove(p.leaf);
    freeSlots_.push_back(c.proxy_);
    // The reset nulls the collider, which makes the loops over proxies skip this slot, and zeroes
    // the id, which ends its old contacts. The leaf has to be removed first, while the proxy still
    // knows it.
    p = Proxy{};
    c.world_ = nullptr;
    c.proxy_ = -1;
}

const WorldShape& PhysicsWorld::shapeOf(const Collider& c) const {
    return proxies_[c.proxy_].shape;
}

void PhysicsWorld::Sync(Proxy& p) {
    // The old centre is kept because the tree is also given the distance moved since the last
    // sync.
    Vec3 before = p.shape.center;
    p.shape = p.collider->ComputeWorldShape();
    p.trigger = p.collider->actsAsTrigger();
    tree_.Update(p.leaf, p.shape.Bounds(), kFatMargin, p.shape.center - before);
    uint32_t bit = static_cast<uint32_t>(LayerMask::Bit(p.collider->gameObject().layer()));
    if (bit != p.layerBit) {
        p.layerBit = bit;
        tree_.SetMask(p.leaf, bit);
    }
}

void PhysicsWorld::SyncTransforms() {
    for (Proxy& p : proxies_)
        if (p.collider) Sync(p);
}

void PhysicsWorld::Refresh(const Collider& c) {
    if (c.world_ == this) Sync(proxies_[c.proxy_]);
}

void PhysicsWorld::Step(float dt) {
    // A hook that calls Step would otherwise run contacts inside contacts and overwrite the lists
    // being walked.
    if (stepping_) return;
    // Runs even when no step is due, so this frame's queries see current poses.
    SyncTransforms();
    accumulator_ += dt;
    // The tolerance keeps a frame of exactly one step from losing it to rounding.
    int steps = static_cast<int>(std::floor(accumulator_ / fixedTimeStep_ + 1e-4));
    // With 0.02 s steps, a 0.5 s frame asks for 25: 8 run and the remaining time is dropped, not
    // carried into the next frame.
    if (steps > kMaxStepsPerFrame) {
        steps = kMaxStepsPerFrame;
        accumulator_ = 0;
    } else {
        // A 0.05 s frame runs 2 steps and carries 0.01 s. The clamp covers a step granted by the
        // tolerance, which would leave a tiny negative rest.
        accumulator_ = std::max(0.0, accumulator_ - steps * double{fixedTimeStep_});
    }
    stepping_ = true;
    for (int i = 0; i < steps; ++i) {
        if (i > 0) SyncTransforms();  // callbacks of the previous step may have moved things
        RunContacts();
        ++stepCount_;
    }
    stepping_ = false;
}

// The id is compared before the collider is touched, since a free slot holds a null one.
bool PhysicsWorld::Live(int slot, uint32_t id) const {
    return slot < static_cast<int>(proxies_.size()) && proxies_[slot].id == id &&
           !Gone(*proxies_[slot].collider);
}

void PhysicsWorld::RunContacts() {
    found_.clear();
    for (int slot = 0; slot < static_cast<int>(proxies_.size()); ++slot) {
        const Proxy& p = proxies_[slot];
        // Only triggers search, so a trigger and a plain collider are found once, from the
        // trigger's side.
        if (!p.collider || !p.trigger || Gone(*p.collider)) continue;
        const GameObject* object = &p.collider->gameObject();
        // All mask bits are set: contacts are not filtered by layer, unlike the public queries.
        tree_.Query(p.shape.Bounds(), ~0u, [&](int other) {
            const Proxy& q = proxies_[other];
            // Two triggers meet once, from the side with the lower id.
            if (other == slot || (q.trigger && q.id < p.id)) return;
            if (&q.collider->gameObject() == object || Gone(*q.collider)) return;
            if (!ShapesOverlap(p.shape, q.shape)) return;
            found_.push_back({PairKey(p.id, q.id), slot, other, p.id, q.id});
        });
    }
    std::sort(found_.begin(), found_.end(),
              [](const Contact& a, const Contact& b) { return a.key < b.key; });

    // Callbacks may switch colliders off, destroy objects or add colliders: contacts are
    // checked again before every call, and slots are re-read rather than held.
    kept_.clear();
    // Both lists are sorted by key, so one cursor moving forward finds each pair's earlier
    // contact. A key absent from the last step's list means the overlap is new.
    size_t previous = 0;
    for (const Contact& c : found_) {
        while (previous < contacts_.size() && contacts_[previous].key < c.key) ++previous;
        bool entered = previous == contacts_.size() || contacts_[previous].key != c.key;
        // A pair skipped here or cut short below is not kept, so a later overlap counts as
        // entering.
        if (!Live(c.first, c.firstId) || !Live(c.second, c.secondId)) continue;
        if (!Notify(c.first, c.firstId, c.second, c.secondId, entered)) continue;
        if (!Notify(c.second, c.secondId, c.first, c.firstId, entered)) continue;
        kept_.push_back(c);
    }
    contacts_.swap(kept_);
}

bool PhysicsWorld::Notify(int self, uint32_t selfId, int other, uint32_t otherId, bool entered) {
    // The list is fetched again for each index because a hook may add or remove components or free
    // the proxy itself.
    for (size_t i = 0;; ++i) {
        if (!Live(self, selfId) || !Live(other, otherId)) return false;
        const auto& components = proxies_[self].collider->gameObject().components();
        if (i >= components.size()) return true;
        Component& target = *components[i];
        if (!target.isActiveAndEnabled()) continue;
        Collider& with = *proxies_[other].collider;
        if (entered) {
            target.OnTriggerEnter(with);
        } else {
            target.OnTriggerStay(with);
        }
    }
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) const {
    float length = direction.Length();
    // The negated comparison also turns away a NaN distance, not just a negative one.
    if (length < kEpsilon || !(maxDistance >= 0)) return false;
    Vec3 dir = direction / length;
    bool found = false;
    bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    tree_.Ray(origin, dir, maxDistance, static_cast<uint32_t>(layerMask),
              [&](int slot, float reach) {
                  const Proxy& p = proxies_[slot];
                  // Returning the reach unchanged ignores this collider and lets the ray go on
                  // behind it.
                  if ((p.trigger && !withTriggers) || Gone(*p.collider)) return reach;
                  float t;
                  Vec3 normal;
                  if (!RayShape(p.shape, origin, dir, reach, t, normal)) return reach;
                  found = true;
                  // The hit is overwritten without comparing distances; the nearest wins because
                  // returning t shortens the reach for the shapes that follow.
                  hit.point = origin + dir * t;
                  hit.normal = normal;
                  hit.distance = t;
                  hit.collider = p.collider;
                  return t;
              });
    return found;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) const {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results,
                                int layerMask, QueryTriggerInteraction triggers) const {
    // Cleared before the search, so a caller can reuse one vector; the order of the results is the
    // tree's, not by distance.
    results.clear();
    WorldShape sphere = WorldShape::Sphere(center, radius);
    bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    tree_.Query(sphere.Bounds(), static_cast<uint32_t>(layerMask), [&](int slot) {
        const Proxy& p = proxies_[slot];
        if ((p.trigger && !withTriggers) || Gone(*p.collider)) return;
        if (ShapesOverlap(sphere, p.shape)) results.push_back(p.collider);
    });
    return static_cast<int>(results.size());
}

}  // namespace nk
