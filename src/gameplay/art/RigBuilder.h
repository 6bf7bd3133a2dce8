#pragma once
// Builds a character's low-poly body out of primitives under an object: joints as empty
// objects, meshes as their children, so the motions only ever rotate joints. Each kind
// has its own proportions and costume, and a player skin its own build, headgear and
// blade (RigStyle); every part draws with one of the palette's shared materials.

#include "gameplay/art/RigKind.h"
#include "gameplay/art/RigParts.h"
#include "gameplay/art/RigStyle.h"
#include "platform/scene/Transform.h"

namespace Core {

class RigBuilder {
public:
    static constexpr const char* kRigName = "Rig";

    // Everything goes under a new child named kRigName of `owner`, scaled by `scale`.
    static RigParts Build(nk::Transform& owner, RigKind kind, float scale,
                          const RigMaterials& materials, const RigStyle& style = {});
};

}  // namespace Core
