/*
 * Derives world placement from local values along the parent chain and maintains the parent and
 * child links. The world matrix is cached and rebuilt on demand. A dirty transform has only dirty
 * descendants, because rebuilding one first rebuilds its ancestors; that lets marking stop early.
 * A transform without a parent is listed in the scene's roots, and SetParent moves it between
 * lists before restoring its world placement and updating its activity.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace nk {

Vec3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
    // Under an unrotated, unscaled parent at x = 10, a world x of 12 is stored as local x 2.
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint(p) : p;
    MarkWorldDirty();
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    // Ancestors multiply from the left, giving root * ... * parent * local.
    for (Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quat q) {
    // Solves parent * local = q for local; normalising keeps rounding errors from building up.
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
    MarkWorldDirty();
}

// A per-axis product that ignores rotation, so below a rotated parent with uneven scale it is an
// approximation.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* t = parent_; t; t = t->parent_) s = Vec3::Scale(s, t->localScale_);
    return s;
}

const Mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Mat4 m = Mat4::TRS(localPosition_, localRotation_, localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * m : m;
        worldDirty_ = false;
    }
    return localToWorld_;
}

void Transform::MarkWorldDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    for (Transform* child : children_) child->MarkWorldDirty();
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 d = worldPoint - position();
    // A target at nearly the same position gives no direction, so the rotation is left as it is.
    if (d.SqrLength() > kEpsilon) SetRotation(Quat::LookRotation(d, up));
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>& list =
        parent_ ? parent_->children_ : owner_.scene().rootTransforms();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>& list = parent_ ? parent_->children_ : owner_.scene().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so the index counts the remaining siblings: in A B C D, moving A
    // to 2 gives B C A D, and 99 puts it last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// A transform counts as a child of itself, which makes SetParent refuse itself as a parent too.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// An empty path gives the transform itself. The first child with a matching name is followed
// without backtracking, so a later sibling of the same name is not tried if the rest of the path
// fails.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->owner_.name() == name) {
                next = c;
                break;
            }
        current = next;
    }
    return const_cast<Transform*>(current);
}

std::string Transform::Path() const {
    std::string path = owner_.name();
    for (Transform* t = parent_; t; t = t->parent_) path = t->owner_.name() + "/" + path;
    return path;
}

void Transform::Detach() {
    std::vector<Transform*>& list = parent_ ? parent_->children_ : owner_.scene().roots_;
    // From the back: tearing a tree down releases children last-first, which keeps a map
    // root with hundreds of children linear to destroy.
    auto it = std::find(list.rbegin(), list.rend(), this);
    // A reverse iterator's base() lies one element further on, hence the step before converting.
    if (it != list.rend()) list.erase(std::next(it).base());
    parent_ = nullptr;
    MarkWorldDirty();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // World values are read before the move, while the old parent still defines them.
    Vec3 p = position();
    Quat q = rotation();
    Vec3 s = lossyScale();
    bool wasActive = owner_.activeInHierarchy();
    Detach();
    parent_ = parent;
    (parent ? parent->children_ : owner_.scene().roots_).push_back(this);
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(q);
        Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
        // Divides out the new parent's scale: world 6 under a parent of 2 becomes local 3. On an
        // axis where the parent's scale is 0, the world value is kept instead.
        SetLocalScale({ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                       ps.z != 0 ? s.z / ps.z : s.z});
    }
    // Comes last, so hooks that run from here see the new parent and the final placement.
    owner_.scene().OnActiveMaybeChanged(owner_, wasActive);
}

}  // namespace nk
