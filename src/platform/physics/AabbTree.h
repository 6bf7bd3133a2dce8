#pragma once
// Dynamic bounding-volume tree over the colliders' boxes: queries and rays visit only the
// branches they touch, so their cost follows the colliders nearby, not all of them. Leaves
// keep a fattened box so that colliders that barely move are not re-inserted every step,
// and every node keeps the union of its leaves' layer bits so masked rays skip branches.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/Aabb.h"

namespace nk {

class AabbTree {
public:
    static constexpr int kNull = -1;

    // Returns the leaf id; `user` comes back from queries.
    int Insert(const Aabb& box, int user, uint32_t mask);
    void Remove(int leaf);
    // Re-inserts the leaf when `box` left its fat box: fattened by `margin`, and stretched
    // ahead along `motion` (the last move) so a steadily moving collider is re-inserted
    // only every few steps. Returns whether it was re-inserted.
    bool Update(int leaf, const Aabb& box, float margin, Vec3 motion = {});
    void SetMask(int leaf, uint32_t mask);

    const Aabb& fatBox(int leaf) const { return nodes_[leaf].box; }
    int user(int leaf) const { return nodes_[leaf].user; }
    int height() const { return root_ == kNull ? 0 : nodes_[root_].height; }
    int leafCount() const { return leaves_; }

    // Calls visit(user) for every leaf whose fat box overlaps `box` and whose mask meets `mask`.
    template <class F>
    void Query(const Aabb& box, uint32_t mask, F&& visit) const;

    // Walks leaves along origin + t * dir for t in [0, maxT], nearer branches first.
    // visit(user, maxT) returns the new maxT (the distance of a hit shortens the ray).
    template <class F>
    void Ray(Vec3 origin, Vec3 dir, float maxT, uint32_t mask, F&& visit) const;

private:
    struct Node {
        Aabb box;
        int parent = kNull;
        int child1 = kNull, child2 = kNull;
        int height = 0;  // leaf 0; -1 marks a free node
        int user = -1;
        uint32_t mask = 0;
        bool leaf() const { return child1 == kNull; }
    };
    // Deep enough for any balanced tree that fits in memory; the walk needs no allocation.
    static constexpr int kStackSize = 128;

    int Allocate();
    void Free(int node);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    void Refit(int node);
    int Balance(int a);

    std::vector<Node> nodes_;
    int root_ = kNull;
    int freeList_ = kNull;
    int leaves_ = 0;
};

template <class F>
void AabbTree::Query(const Aabb& box, uint32_t mask, F&& visit) const {
    if (root_ == kNull) return;
    std::array<int, kStackSize> stack;
    int top = 0;
    stack[top++] = root_;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        if (!(n.mask & mask) || !n.box.Overlaps(box)) continue;
        if (n.leaf()) {
            visit(n.user);
        } else {
            stack[top++] = n.child1;
            stack[top++] = n.child2;
        }
    }
}

template <class F>
void AabbTree::Ray(Vec3 origin, Vec3 dir, float maxT, uint32_t mask, F&& visit) const {
    if (root_ == kNull) return;
    std::array<int, kStackSize> stack;
    std::array<float, kStackSize> entry;
    int top = 0;
    float t0;
    if (!(nodes_[root_].mask & mask) || !RayHitsAabb(origin, dir, nodes_[root_].box, maxT, t0))
        return;
    stack[top] = root_;
    entry[top++] = t0;
    while (top > 0) {
        --top;
        if (entry[top] > maxT) continue;  // a hit found meanwhile is nearer than this branch
        const Node& n = nodes_[stack[top]];
        if (n.leaf()) {
            maxT = visit(n.user, maxT);
            continue;
        }
        float t1 = 0, t2 = 0;
        const Node& c1 = nodes_[n.child1];
        const Node& c2 = nodes_[n.child2];
        bool hit1 = (c1.mask & mask) && RayHitsAabb(origin, dir, c1.box, maxT, t1);
        bool hit2 = (c2.mask & mask) && RayHitsAabb(origin, dir, c2.box, maxT, t2);
        auto push = [&](int node, float t) {
            stack[top] = node;
            entry[top++] = t;
        };
        // The farther child goes on the stack first so the nearer one is walked first.
        if (hit1 && hit2 && t1 < t2) {
            push(n.child2, t2);
            push(n.child1, t1);
        } else {
            if (hit1) push(n.child1, t1);
            if (hit2) push(n.child2, t2);
        }
    }
}

}  // namespace nk
