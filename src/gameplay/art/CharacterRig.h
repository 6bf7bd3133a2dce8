#pragma once
// A character's visible body: built from primitives in the palette's colours when the
// object is created, and posed every late tick from the state of the Animator on the
// same object (no animator: idle). The motion is chosen by the state's motion name
// (see CharacterMotion.h) and played at the state's normalized time, so the animator's
// speed sets the pace. Everything built hangs under one direct child, "Rig"; the parts
// follow that child's layer, so code that puts a character's direct children on a layer
// (the shop's model preview) moves the whole body.

#include <string_view>

#include "gameplay/art/CharacterMotion.h"
#include "gameplay/art/RigParts.h"
#include "gameplay/art/RigStyle.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {
class Animator;
}  // namespace nk

namespace Core {

class CharacterRig final : public nk::Component {
public:
    RigKind kind = RigKind::Player;
    nk::Color bodyColor = nk::Color::Hex(0x2d3142);
    nk::Color headColor = nk::Color::Hex(0xf2c19e);  // skin
    nk::Color accentColor = nk::Color::Hex(0xef233c);
    nk::Color weaponColor = nk::Color::Hex(0xe9ecef);
    nk::Color detailColor = nk::Color::Hex(0x15161e);  // boots, eyes, grips
    // Size of the whole body; the colliders on the object are the template's to match.
    float bodyScale = 1;
    // A player skin's build, headgear and blade.
    RigBuild build = RigBuild::Lithe;
    RigHeadgear headgear = RigHeadgear::Hood;
    RigBlade blade = RigBlade::Knife;

    // Builds the body again from the fields, for code that changes them after creation
    // (templates set them before).
    void Rebuild();

    // Sets "_OtherColor" on every part's own material copy, leaving the shared palette
    // materials as they are; black is the resting tint.
    void SetHurtTint(nk::Color tint);
    nk::Color hurtTint() const { return hurtTint_; }

    nk::GameObject* body() const { return parts_.body.get(); }
    nk::GameObject* head() const { return parts_.head.get(); }
    nk::GameObject* arm(int side) const { return parts_.arm[side].get(); }
    nk::GameObject* leg(int side) const { return parts_.leg[side].get(); }
    nk::GameObject* weapon() const { return parts_.weapon.get(); }
    const RigParts& parts() const { return parts_; }
    const std::shared_ptr<nk::Material>& sharedMaterial(RigColor color) const {
        return materials_[static_cast<int>(color)];
    }

    CharacterMotion motion() const { return motion_; }
    const CharacterPose& pose() const { return pose_; }

    static void Describe(nk::FieldList<CharacterRig>& fields);

    void OnCreate() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    CharacterMotion MotionOf(std::string_view motionName);
    void Apply(const CharacterPose& pose);
    void FollowRigLayer();

    RigMaterials materials_;
    RigParts parts_;
    nk::Ref<nk::Animator> animator_;
    nk::Color hurtTint_ = nk::Color::Black();

    CharacterMotion motion_ = CharacterMotion::Idle;
    CharacterPose pose_;
    CharacterPose blendFrom_;
    float blend_ = 1;     // 0..1 into the current motion's take-over
    float lastTime_ = 0;  // normalized time of the last pose, to notice restarts
    float idleTime_ = 0;  // seconds of idling without an animator
    bool snap_ = true;    // next pose goes on without a blend
    // The motion name last looked up: states keep their names, so one compare per frame.
    std::string_view lastName_;
    CharacterMotion lastNameMotion_ = CharacterMotion::Idle;
    bool warnedUnknown_ = false;
    int partsLayer_ = 0;
};

}  // namespace Core
