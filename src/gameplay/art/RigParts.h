#pragma once
// What RigBuilder made for a character: the joints the motions turn, where the moving
// ones rest, every part renderer, and the shared material of each palette colour.

#include <array>
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace Core {

enum class RigColor { Body, Head, Accent, Weapon, Detail };
constexpr int kRigColorCount = 5;

using RigMaterials = std::array<std::shared_ptr<nk::Material>, kRigColorCount>;

struct RigParts {
    nk::Ref<nk::GameObject> rig;    // holds everything built, scaled as a whole
    nk::Ref<nk::GameObject> pivot;  // at the feet: falls and spins turn about it
    nk::Ref<nk::GameObject> hips;
    nk::Ref<nk::GameObject> body;
    nk::Ref<nk::GameObject> head;
    nk::Ref<nk::GameObject> arm[2];  // shoulders, CharacterPose::kLeft / kRight
    nk::Ref<nk::GameObject> elbow[2];
    nk::Ref<nk::GameObject> leg[2];  // hip joints
    nk::Ref<nk::GameObject> knee[2];
    nk::Ref<nk::GameObject> weapon;  // knife, gun or loot bag
    nk::Ref<nk::GameObject> trail;   // scarf or bag hanging from the back; may be null
    nk::Vec3 hipsRest;
    nk::Vec3 weaponRest;
    std::vector<nk::Ref<nk::MeshRenderer>> renderers;
};

}  // namespace Core
