#pragma once
// A self-contained view cone for one object, with its own wall list and settings: when it
// starts it collects the wall corners and makes its view quad; every frame it rebuilds the
// fan from the object's facing (rays reach 1000 units; the apex sits viewMeshHeight above
// the object). Used by previews and the showcase; guards build their cones themselves.

#include <memory>
#include <vector>

#include "gameplay/viewcone/IndicatorUtil.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {
class Material;
}  // namespace nk

namespace Core {

class IndicatorMeshCreate : public nk::Component {
public:
    static constexpr float kRayReach = 1000.f;

    std::vector<nk::Ref<nk::MeshFilter>> walls;
    nk::Ref<nk::GameObject> ground;
    std::shared_ptr<nk::Material> material;
    nk::Ref<nk::GameObject> player;
    float viewAngle = 90;
    float viewMeshHeight = 0.1f;
    float viewMaxDistance = 6;

    std::vector<nk::Vec3> wallPointList;
    nk::Ref<nk::GameObject> viewQuad;
    nk::Ref<nk::MeshFilter> filter;
    nk::Ref<nk::MeshRenderer> renderer;

    static void Describe(nk::FieldList<IndicatorMeshCreate>& fields);

    void Start() override;
    void Update() override;

private:
    void CollectWallPoints();
    ViewConeBuffers buffers_;
};

}  // namespace Core
