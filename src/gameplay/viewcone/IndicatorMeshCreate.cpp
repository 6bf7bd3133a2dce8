/*
 * Draws a view cone for the player object on a quad made at run time. Start gathers the wall
 * corners once and creates the quad as the player's child; Update then passes both to
 * IndicatorUtil, which rewrites the quad's mesh. Without a player no quad is made, and Update
 * returns at once.
 */
#include "gameplay/viewcone/IndicatorMeshCreate.h"

#include "platform/scene/Scene.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {
using nk::Vec3;

void IndicatorMeshCreate::Describe(nk::FieldList<IndicatorMeshCreate>& fields) {
    fields.Field("walls", &IndicatorMeshCreate::walls)
        .Field("ground", &IndicatorMeshCreate::ground)
        .Field("material", &IndicatorMeshCreate::material)
        .Field("player", &IndicatorMeshCreate::player)
        .Field("viewAngle", &IndicatorMeshCreate::viewAngle)
        .Field("viewMeshHeight", &IndicatorMeshCreate::viewMeshHeight)
        .Field("viewMaxDistance", &IndicatorMeshCreate::viewMaxDistance);
}

void IndicatorMeshCreate::CollectWallPoints() {
    std::vector<nk::MeshFilter*> meshes;
    for (const auto& w : walls)
        if (w) meshes.push_back(w.get());
    // Without a ground there is no height to tell floor corners from wall tops, so the list stays
    // empty. The cone is then built from its two edge triples alone: six ray ends and the apex,
    // five triangles.
    wallPointList =
        ground ? IndicatorUtil::CollectWallPointList(meshes, ground->transform(), viewMeshHeight)
               : std::vector<Vec3>{};
}

void IndicatorMeshCreate::Start() {
    CollectWallPoints();
    if (!player) return;
    nk::GameObject* quad = gameObject().scene().CreateObject("ViewQuad", &player->transform());
    quad->transform().SetPosition(player->transform().position() + Vec3{0, viewMeshHeight, 0});
    viewQuad = quad;
    filter = quad->AddComponent<nk::MeshFilter>();
    nk::MeshRenderer* r = quad->AddComponent<nk::MeshRenderer>();
    r->SetSharedMaterial(material);
    r->castShadows = false;
    r->receiveShadows = false;
    r->useLightProbes = false;
    renderer = r;
}

void IndicatorMeshCreate::Update() {
    if (!player || !viewQuad || !filter) return;
    const nk::Transform& body = player->transform();
    // The apex is the same point above the player where Start put the quad. The buffers persist
    // between frames, so their storage is reused.
    IndicatorUtil::RefreashViewQuad(
        wallPointList, body, body.position() + Vec3{0, viewMeshHeight, 0}, viewAngle,
        viewMaxDistance, viewQuad->transform(), *filter, buffers_, kRayReach);
}

}  // namespace Core
