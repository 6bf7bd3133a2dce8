#include "platform/navigation/WallObstacles.h"

#include <vector>

#include "platform/navigation/NavMeshBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/GameObject.h"

namespace nk {

namespace {
bool SwitchedOnBelow(const GameObject& object, const GameObject& root) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (!t->gameObject().activeSelf()) return false;
        if (&t->gameObject() == &root) return true;
    }
    return true;
}
}  // namespace

int AddWallObstacles(NavMeshBuilder& builder, const GameObject& mapRoot, int wallLayers) {
    // A map bakes while it is being made, before its children have woken: walls count by
    // whether they are switched on below the root, not by whether they are active yet.
    std::vector<BoxCollider*> boxes;
    mapRoot.GetComponentsInChildren<BoxCollider>(boxes, true);
    int added = 0;
    for (BoxCollider* box : boxes) {
        const GameObject& o = box->gameObject();
        if (box->isTrigger || !box->enabled() || !LayerMask::Contains(wallLayers, o.layer()) ||
            !SwitchedOnBelow(o, mapRoot))
            continue;
        const Transform& t = o.transform();
        Vec3 half = Vec3::Scale(box->size, t.lossyScale()) * 0.5f;
        builder.AddObstacleBox(t.TransformPoint(box->center), half, t.rotation());
        ++added;
    }
    return added;
}

}  // namespace nk
