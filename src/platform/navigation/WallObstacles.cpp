#include "platform/navigation/WallObstacles.h"

#include <vector>

#include "platform/navigation/NavMeshBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"

namespace nk {

int AddWallObstacles(NavMeshBuilder& builder, const GameObject& mapRoot) {
    std::vector<BoxCollider*> boxes;
    mapRoot.GetComponentsInChildren<BoxCollider>(boxes);
    int added = 0;
    for (BoxCollider* box : boxes) {
        const GameObject& o = box->gameObject();
        if (box->isTrigger || !box->enabled() || o.layer() != Layers::kWall) continue;
        const Transform& t = o.transform();
        Vec3 half = Vec3::Scale(box->size, t.lossyScale()) * 0.5f;
        builder.AddObstacleBox(t.TransformPoint(box->center), half, t.rotation());
        ++added;
    }
    return added;
}

}  // namespace nk
