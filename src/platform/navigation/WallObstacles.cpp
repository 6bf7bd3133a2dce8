#include "platform/navigation/WallObstacles.h"

#include <vector>

#include "platform/navigation/NavMeshBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/GameObject.h"

namespace nk {

int AddWallObstacles(NavMeshBuilder& builder, const GameObject& mapRoot, int wallLayers) {
    std::vector<BoxCollider*> boxes;
    mapRoot.GetComponentsInChildren<BoxCollider>(boxes);
    int added = 0;
    for (BoxCollider* box : boxes) {
        const GameObject& o = box->gameObject();
        if (box->isTrigger || !box->enabled() || !LayerMask::Contains(wallLayers, o.layer()))
            continue;
        const Transform& t = o.transform();
        Vec3 half = Vec3::Scale(box->size, t.lossyScale()) * 0.5f;
        builder.AddObstacleBox(t.TransformPoint(box->center), half, t.rotation());
        ++added;
    }
    return added;
}

}  // namespace nk
