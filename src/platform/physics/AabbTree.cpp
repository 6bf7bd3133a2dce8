/*
 * Keeps a binary tree in one node array: leaves hold collider boxes, and each inner node has two
 * children and the union of their boxes and masks. Inserting pairs the leaf with a cheap sibling
 * under a new parent; removing puts the sibling in the parent's place. Both then walk up to the
 * root, rebalancing and refitting on the way. Freed nodes form a list that is used up before the
 * array grows.
 */
#include "platform/physics/AabbTree.h"

#include <cassert>

namespace nk {

// Growing the array can move every node, so no reference into nodes_ may be held across this call.
int AabbTree::Allocate() {
    if (freeList_ == kNull) {
        nodes_.emplace_back();
        return static_cast<int>(nodes_.size()) - 1;
    }
    int node = freeList_;
    freeList_ = nodes_[node].parent;
    nodes_[node] = Node{};
    return node;
}

// A free node's parent field holds the index of the next free node.
void AabbTree::Free(int node) {
    nodes_[node].height = -1;
    nodes_[node].parent = freeList_;
    freeList_ = node;
}

int AabbTree::Insert(const Aabb& box, int user, uint32_t mask) {
    int leaf = Allocate();
    nodes_[leaf].box = box;
    nodes_[leaf].user = user;
    nodes_[leaf].mask = mask;
    InsertLeaf(leaf);
    ++leaves_;
    return leaf;
}

void AabbTree::Remove(int leaf) {
    assert(nodes_[leaf].leaf() && nodes_[leaf].height == 0);
    RemoveLeaf(leaf);
    Free(leaf);
    --leaves_;
}

bool AabbTree::Update(int leaf, const Aabb& box, float margin, Vec3 motion) {
    if (nodes_[leaf].box.Contains(box)) return false;
    constexpr float kLookAhead = 4;  // steps of the same motion the fat box covers
    Aabb fat = box.Expanded(margin);
    for (int i = 0; i < 3; ++i) {
        // With margin 0.1 and motion 0.5 along x, the box grows by 0.1 on both sides and by
        // another 2 at its max x. Negative motion stretches the min side instead.
        float d = motion[i] * kLookAhead;
        if (d > 0) {
            fat.max[i] += d;
        } else {
            fat.min[i] += d;
        }
    }
    // Taking the leaf out frees its parent but not the leaf, so its id, user and mask survive the
    // re-insertion.
    RemoveLeaf(leaf);
    nodes_[leaf].box = fat;
    InsertLeaf(leaf);
    return true;
}

void AabbTree::SetMask(int leaf, uint32_t mask) {
    nodes_[leaf].mask = mask;
    // Every ancestor is recomputed from its children because a mask can lose bits as well as gain
    // them.
    for (int n = nodes_[leaf].parent; n != kNull; n = nodes_[n].parent) Refit(n);
}

// Both children must be up to date already, which is why callers work from the bottom up.
void AabbTree::Refit(int node) {
    Node& n = nodes_[node];
    const Node& a = nodes_[n.child1];
    const Node& b = nodes_[n.child2];
    n.box = Aabb::Union(a.box, b.box);
    n.height = 1 + std::max(a.height, b.height);
    n.mask = a.mask | b.mask;
}

void AabbTree::InsertLeaf(int leaf) {
    if (root_ == kNull) {
        root_ = leaf;
        nodes_[leaf].parent = kNull;
        return;
    }
    // Walk down to the sibling that grows the total box area the least.
    const Aabb box = nodes_[leaf].box;
    int index = root_;
    while (!nodes_[index].leaf()) {
        const Node& n = nodes_[index];
        float area = n.box.HalfArea();
        float combined = Aabb::Union(n.box, box).HalfArea();
        float cost = 2 * combined;                // a new parent for this node and the leaf
        float inherited = 2 * (combined - area);  // what every deeper choice pays on top
        auto descend = [&](int child) {
            const Node& c = nodes_[child];
            float grown = Aabb::Union(box, c.box).HalfArea();
            // A leaf child would need a new parent with the full union area; an inner child is
            // charged only for its growth. If this node grows from 10 to 12, stopping costs 24 and
            // inherited is 4, so a leaf child with a union of 9 costs 13 and the walk goes down.
            return (c.leaf() ? grown : grown - c.box.HalfArea()) + inherited;
        };
        float cost1 = descend(n.child1), cost2 = descend(n.child2);
        if (cost < cost1 && cost < cost2) break;
        index = cost1 < cost2 ? n.child1 : n.child2;
    }
    int sibling = index;
    int oldParent = nodes_[sibling].parent;
    int parent = Allocate();
    nodes_[parent].parent = oldParent;
    nodes_[parent].child1 = sibling;
    nodes_[parent].child2 = leaf;
    nodes_[sibling].parent = parent;
    nodes_[leaf].parent = parent;
    Refit(parent);
    if (oldParent == kNull) {
        root_ = parent;
    } else if (nodes_[oldParent].child1 == sibling) {
        nodes_[oldParent].child1 = parent;
    } else {
        nodes_[oldParent].child2 = parent;
    }
    for (int n = nodes_[leaf].parent; n != kNull; n = nodes_[n].parent) {
        // Balance may lift a child into this place, so the walk goes on from the node it returns.
        n = Balance(n);
        Refit(n);
    }
}

void AabbTree::RemoveLeaf(int leaf) {
    if (leaf == root_) {
        root_ = kNull;
        return;
    }
    int parent = nodes_[leaf].parent;
    int grand = nodes_[parent].parent;
    int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
    Free(parent);
    nodes_[sibling].parent = grand;
    if (grand == kNull) {
        root_ = sibling;
        return;
    }
    if (nodes_[grand].child1 == parent) {
        nodes_[grand].child1 = sibling;
    } else {
        nodes_[grand].child2 = sibling;
    }
    for (int n = grand; n != kNull; n = nodes_[n].parent) {
        n = Balance(n);
        Refit(n);
    }
}

// Rotates the taller grandchild up when the two subtrees of `a` differ by more than one
// level; returns the node now at a's place.
int AabbTree::Balance(int a) {
    if (nodes_[a].leaf() || nodes_[a].height < 2) return a;
    int b = nodes_[a].child1, c = nodes_[a].child2;
    // Child heights 1 and 3 give 2, so the right child rises. If its children have heights 2 and
    // 1, the one of height 1 moves under `a`, and the subtree's height drops from 4 to 3.
    int diff = nodes_[c].height - nodes_[b].height;
    if (diff >= -1 && diff <= 1) return a;

    // `up` is the child that rises to a's place; `keep` is a's other child.
    bool rightHeavy = diff > 1;
    int up = rightHeavy ? c : b;
    int f = nodes_[up].child1, g = nodes_[up].child2;
    // Both grandchildren were read above because this overwrites one of their links.
    nodes_[up].child1 = a;
    nodes_[up].parent = nodes_[a].parent;
    nodes_[a].parent = up;
    int upParent = nodes_[up].parent;
    if (upParent == kNull) {
        root_ = up;
    } else if (nodes_[upParent].child1 == a) {
        nodes_[upParent].child1 = up;
    } else {
        nodes_[upParent].child2 = up;
    }
    // The taller grandchild stays under `up`; the shorter one takes up's old place under a.
    int tall = nodes_[f].height > nodes_[g].height ? f : g;
    int shortOne = tall == f ? g : f;
    nodes_[up].child2 = tall;
    if (rightHeavy) {
        nodes_[a].child2 = shortOne;
    } else {
        nodes_[a].child1 = shortOne;
    }
    nodes_[shortOne].parent = a;
    // `a` is now a child of `up`, so it has to be refitted first.
    Refit(a);
    Refit(up);
    return up;
}

}  // namespace nk
