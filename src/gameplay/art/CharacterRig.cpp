/*
 * Owns a character's built body and moves its joints to follow the animator. Rebuild has
 * RigBuilder make the parts and keeps the returned references in parts_; each LateUpdate then
 * picks a motion and time, asks PoseFor for the target pose, blends towards it from the pose last
 * shown and hands the result to Apply. Rebuild must have run before a pose can be seen, and it
 * also restores the layer and hurt tint that the old body had.
 */
#include "gameplay/art/CharacterRig.h"

#include <algorithm>
#include <string>

#include "gameplay/art/RigBuilder.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/scene/Scene.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {
namespace {

// One breath of the idle motion when there is no animator to time it.
constexpr float kIdleSeconds = 2.4f;

// An empty reference is skipped, so Apply can treat each kind of body alike, even a guard, which
// has no trail.
void SetJoint(const nk::Ref<nk::GameObject>& joint, nk::Vec3 euler) {
    if (nk::GameObject* j = joint.get()) j->transform().SetLocalEulerAngles(euler);
}

// Leaves t itself alone: the caller's rig object already carries the new layer.
void SetLayerBelow(nk::Transform& t, int layer) {
    for (nk::Transform* child : t.children()) {
        child->gameObject().SetLayer(layer);
        SetLayerBelow(*child, layer);
    }
}

}  // namespace

void CharacterRig::Describe(nk::FieldList<CharacterRig>& f) {
    f.Field("kind", &CharacterRig::kind)
        .Field("bodyColor", &CharacterRig::bodyColor)
        .Field("headColor", &CharacterRig::headColor)
        .Field("accentColor", &CharacterRig::accentColor)
        .Field("weaponColor", &CharacterRig::weaponColor)
        .Field("detailColor", &CharacterRig::detailColor)
        .Field("bodyScale", &CharacterRig::bodyScale)
        .Field("build", &CharacterRig::build)
        .Field("headgear", &CharacterRig::headgear)
        .Field("blade", &CharacterRig::blade);
}

void CharacterRig::OnCreate() {
    animator_ = GetComponent<nk::Animator>();
    Rebuild();
}

void CharacterRig::Rebuild() {
    // A copy of a live character brings the old body along; it is rebuilt from the palette,
    // on the layer the old one was put on.
    int layer = -1;
    // Destruction has to be immediate, since the loop ends once Find no longer sees a child of
    // that name.
    while (nk::Transform* old = transform().Find(RigBuilder::kRigName)) {
        layer = old->gameObject().layer();
        gameObject().scene().DestroyImmediate(&old->gameObject());
    }

    // The order must match RigColor, whose values index materials_.
    const nk::Color colors[kRigColorCount] = {bodyColor, headColor, accentColor, weaponColor,
                                              detailColor};
    static constexpr const char* kNames[kRigColorCount] = {"Body", "Head", "Accent", "Weapon",
                                                           "Detail"};
    for (int i = 0; i < kRigColorCount; ++i) {
        materials_[i] = nk::Material::Create(nk::Shader::kLit);
        materials_[i]->SetName(gameObject().name() + "/" + kNames[i]);
        materials_[i]->SetColor(colors[i]);
    }
    parts_ = RigBuilder::Build(transform(), kind, bodyScale, materials_,
                               RigStyle{build, headgear, blade});
    // Noted before the old layer is put back, so that FollowRigLayer sees a difference and moves
    // the parts too.
    partsLayer_ = parts_.rig->layer();
    if (layer >= 0) parts_.rig->SetLayer(layer);
    FollowRigLayer();
    // The new renderers start untinted, so a tint still in force is applied again.
    if (hurtTint_ != nk::Color::Black()) SetHurtTint(hurtTint_);
    // Stand in the idle pose from the first frame, before any animator has run.
    motion_ = CharacterMotion::Idle;
    pose_ = PoseFor(motion_, 0, kind);
    Apply(pose_);
    snap_ = true;
}

void CharacterRig::SetHurtTint(nk::Color tint) {
    hurtTint_ = tint;
    for (const nk::Ref<nk::MeshRenderer>& r : parts_.renderers)
        if (nk::MeshRenderer* renderer = r.get())
            renderer->material()->SetColor("_OtherColor", tint);
}

void CharacterRig::OnEnable() {
    // A pooled body handed out again stands up at once rather than blending out of its death.
    snap_ = true;
}

CharacterMotion CharacterRig::MotionOf(std::string_view name) {
    // Only the view's address is compared: the animator's controller owns the text.
    if (name.data() == lastName_.data() && name.size() == lastName_.size()) return lastNameMotion_;
    lastName_ = name;
    std::optional<CharacterMotion> found = MotionFromName(name);
    // One warning per rig, however many unknown names follow.
    if (!found && !warnedUnknown_) {
        warnedUnknown_ = true;
        nk::Log::Warning("'" + gameObject().name() + "' has no motion named '" + std::string(name) +
                         "'; it idles instead");
    }
    lastNameMotion_ = found.value_or(CharacterMotion::Idle);
    return lastNameMotion_;
}

void CharacterRig::FollowRigLayer() {
    nk::GameObject* rig = parts_.rig.get();
    // The walk over the whole tree is made only when the layer has changed.
    if (!rig || rig->layer() == partsLayer_) return;
    partsLayer_ = rig->layer();
    SetLayerBelow(rig->transform(), partsLayer_);
}

void CharacterRig::LateUpdate() {
    if (!parts_.pivot) return;
    FollowRigLayer();
    const float dt = nk::Engine::Instance().clock().deltaTime();
    nk::Animator* animator = animator_.get();
    // Looks again while there is none, so an animator added after creation is picked up.
    if (!animator) animator_ = animator = GetComponent<nk::Animator>();

    CharacterMotion motion = CharacterMotion::Idle;
    float time = 0;
    if (animator && animator->isActiveAndEnabled() && !animator->currentStateName().empty()) {
        nk::AnimatorStateInfo info = animator->currentStateInfo();
        motion = MotionOf(info.motion);
        time = info.normalizedTime;
        // The next spell without an animator starts at the beginning of a breath.
        idleTime_ = 0;
    } else {
        idleTime_ += dt;
        time = idleTime_ / kIdleSeconds;
    }

    CharacterPose target = PoseFor(motion, time, kind);
    // A new motion, or the same one started over (a second slash), takes over smoothly.
    if (!snap_ && (motion != motion_ || time < lastTime_ - 1e-4f)) {
        // Starts from the pose on show, even one halfway through a blend, so nothing jumps.
        blendFrom_ = pose_;
        blend_ = 0;
    }
    motion_ = motion;
    lastTime_ = time;
    if (snap_) {
        blend_ = 1;
        snap_ = false;
    } else if (blend_ < 1) {
        // With a blend of 0.2 s and a tick of 0.05 s, this adds 0.25 and the blend is over in four
        // ticks.
        blend_ = std::min(1.f, blend_ + dt / BlendSeconds(motion));
    }
    if (blend_ < 1) {
        // Eases in and out: 0.25 becomes 0.156, 0.5 stays 0.5.
        float w = blend_ * blend_ * (3 - 2 * blend_);
        pose_ = CharacterPose::Lerp(blendFrom_, target, w);
    } else {
        pose_ = target;
    }
    Apply(pose_);
}

// Hips and weapon move relative to the rest positions noted at build time; the pivot's offset is
// used as it is.
void CharacterRig::Apply(const CharacterPose& p) {
    if (nk::GameObject* pivot = parts_.pivot.get()) {
        pivot->transform().SetLocalPosition(p.rootOffset);
        pivot->transform().SetLocalEulerAngles(p.rootEuler);
    }
    if (nk::GameObject* hips = parts_.hips.get())
        hips->transform().SetLocalPosition(parts_.hipsRest + p.hipsOffset);
    SetJoint(parts_.body, p.bodyEuler);
    SetJoint(parts_.head, p.headEuler);
    for (int side = 0; side < 2; ++side) {
        SetJoint(parts_.arm[side], p.armEuler[side]);
        SetJoint(parts_.elbow[side], {p.elbow[side], 0, 0});
        SetJoint(parts_.leg[side], p.legEuler[side]);
        SetJoint(parts_.knee[side], {p.knee[side], 0, 0});
    }
    if (nk::GameObject* w = parts_.weapon.get())
        w->transform().SetLocalPosition(parts_.weaponRest + p.weaponOffset);
    SetJoint(parts_.trail, {p.trail, 0, 0});
}

}  // namespace Core
