#pragma once
// Gives its object's floor mesh texture coordinates in world units (the vertices' world
// x and z over `tileSize`), so a tiled ground texture keeps square tiles whatever size the
// ground is scaled to, and neighbouring ground pieces line up.

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class GroundTiles final : public Component {
public:
    float tileSize = 2;  // world units covered by one repeat of the texture

    static void Describe(FieldList<GroundTiles>& fields);

    void OnCreate() override { Apply(); }
    // Call again after moving or rescaling the ground.
    void Apply();
};

}  // namespace nk
