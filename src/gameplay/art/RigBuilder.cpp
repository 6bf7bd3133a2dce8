/*
 * Assembles a character's body from primitive meshes, as a tree of unscaled joints that get posed
 * and scaled parts that get drawn. Build makes the root, the shadow and the pivot, then
 * BuildSkeleton hangs hips, legs, torso, head and arms from the pivot, using the measurements in a
 * Shape. A dressing function for the kind adds clothes and whatever is carried to those joints, so
 * it has to run after the skeleton. Along the way the joints and renderers are recorded in one
 * RigParts, which is returned for posing and tinting.
 */
#include "gameplay/art/RigBuilder.h"

#include <cmath>

#include "gameplay/art/CharacterPose.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Scene.h"

namespace Core {
namespace {

using nk::Vec3;
// The same indexes as in CharacterPose, so a pose's side lands on the matching limb.
constexpr int L = CharacterPose::kLeft;
constexpr int R = CharacterPose::kRight;

// Body measurements before the rig's scale, in world units; the feet stand at y = 0.
struct Shape {
    // legSpread is the distance from the middle to one leg: 0.085 puts the legs 0.17 apart. Thigh
    // and shin together give the height of the hips.
    float thigh, shin, legWidth, legSpread;
    float torsoHeight, torsoWidth, torsoDepth;
    // shoulderSpread is also measured from the middle to one side.
    float shoulderSpread, upperArm, forearm, armWidth;
    float headSize;
    // Multiplied by the rig's scale in Build, apart from the other measurements.
    float shadowRadius;
};

// Standing height is thigh, shin, a 0.05 waist gap, torso and head. For the player that is 0.25 +
// 0.25 + 0.05 + 0.36 + 0.38 = 1.29; the bonus character comes to 1.16.
Shape ShapeOf(RigKind kind) {
    switch (kind) {
        case RigKind::Player:  // lithe: long limbs, narrow waist
            return {.thigh = 0.25f,
                    .shin = 0.25f,
                    .legWidth = 0.135f,
                    .legSpread = 0.085f,
                    .torsoHeight = 0.36f,
                    .torsoWidth = 0.31f,
                    .torsoDepth = 0.19f,
                    .shoulderSpread = 0.21f,
                    .upperArm = 0.19f,
                    .forearm = 0.17f,
                    .armWidth = 0.11f,
                    .headSize = 0.38f,
                    .shadowRadius = 0.42f};
        case RigKind::Guard:
            return {.thigh = 0.25f,
                    .shin = 0.24f,
                    .legWidth = 0.15f,
                    .legSpread = 0.095f,
                    .torsoHeight = 0.38f,
                    .torsoWidth = 0.36f,
                    .torsoDepth = 0.22f,
                    .shoulderSpread = 0.235f,
                    .upperArm = 0.19f,
                    .forearm = 0.17f,
                    .armWidth = 0.12f,
                    .headSize = 0.36f,
                    .shadowRadius = 0.45f};
        case RigKind::Boss:  // bulky, a small head on broad shoulders
            return {.thigh = 0.24f,
                    .shin = 0.23f,
                    .legWidth = 0.17f,
                    .legSpread = 0.115f,
                    .torsoHeight = 0.42f,
                    .torsoWidth = 0.46f,
                    .torsoDepth = 0.27f,
                    .shoulderSpread = 0.3f,
                    .upperArm = 0.2f,
                    .forearm = 0.18f,
                    .armWidth = 0.15f,
                    .headSize = 0.35f,
                    .shadowRadius = 0.55f};
        case RigKind::Bonus:  // short legs, big head
            return {.thigh = 0.2f,
                    .shin = 0.2f,
                    .legWidth = 0.135f,
                    .legSpread = 0.08f,
                    .torsoHeight = 0.31f,
                    .torsoWidth = 0.3f,
                    .torsoDepth = 0.2f,
                    .shoulderSpread = 0.205f,
                    .upperArm = 0.16f,
                    .forearm = 0.14f,
                    .armWidth = 0.105f,
                    .headSize = 0.4f,
                    .shadowRadius = 0.4f};
    }
    // Reached by a value outside the enum's cases; the player case returns at once, so this goes
    // one level deep.
    return ShapeOf(RigKind::Player);
}

// A player skin's build, from the lithe assassin's measurements.
Shape PlayerShape(RigBuild build) {
    // Each build overrides some of these measurements and keeps the rest, so a change to the
    // player's shape also reaches the builds that don't set that value.
    Shape s = ShapeOf(RigKind::Player);
    switch (build) {
        case RigBuild::Lithe:
            break;
        case RigBuild::Broad:  // wide shoulders, thick limbs, a little shorter in the leg
            // The hips come down from 0.5 to 0.46. BuildSkeleton works the hip height out from
            // these two, so the feet stay on the ground.
            s.thigh = s.shin = 0.23f;
            s.legWidth = 0.155f;
            s.legSpread = 0.1f;
            s.torsoWidth = 0.39f;
            s.torsoDepth = 0.23f;
            s.shoulderSpread = 0.255f;
            s.armWidth = 0.13f;
            s.shadowRadius = 0.48f;
            break;
        case RigBuild::Slight:  // small and quick, with a big head
            // With the shorter torso and larger head, this build stands 0.42 + 0.05 + 0.31 + 0.42
            // = 1.2 high.
            s.thigh = s.shin = 0.21f;
            s.legWidth = 0.12f;
            s.legSpread = 0.075f;
            s.torsoHeight = 0.31f;
            s.torsoWidth = 0.27f;
            s.torsoDepth = 0.17f;
            s.shoulderSpread = 0.185f;
            s.upperArm = 0.16f;
            s.forearm = 0.15f;
            s.armWidth = 0.1f;
            s.headSize = 0.42f;
            s.shadowRadius = 0.38f;
            break;
        case RigBuild::Tall:  // long legs and arms, a narrow frame
            // The tallest build: 0.58 + 0.05 + 0.4 + 0.35 = 1.38.
            s.thigh = s.shin = 0.29f;
            s.torsoHeight = 0.4f;
            s.torsoWidth = 0.29f;
            s.shoulderSpread = 0.2f;
            s.upperArm = 0.21f;
            s.forearm = 0.19f;
            s.headSize = 0.35f;
            break;
    }
    return s;
}

// Creates the objects of one body. It holds references to the scene, the materials and the
// RigParts being filled, so it must not outlive them; Build keeps it on the stack.
class Builder {
public:
    Builder(nk::Scene& scene, const RigMaterials& materials, RigParts& parts)
        : scene_(scene), materials_(materials), parts_(parts) {}

    // A joint keeps a scale of one, so positions beneath it stay in the rig's own units and
    // turning it doesn't skew its children.
    nk::GameObject* Joint(const char* name, nk::GameObject* parent, Vec3 position) {
        nk::GameObject* joint = scene_.CreateObject(name, &parent->transform());
        joint->transform().SetLocalPosition(position);
        return joint;
    }

    // The size goes on the part's own transform, which would stretch anything hung below it. Hang
    // further pieces from a joint instead, as the code here does.
    nk::GameObject* Part(const char* name, nk::GameObject* parent, std::shared_ptr<nk::Mesh> mesh,
                         RigColor color, Vec3 position, Vec3 size, Vec3 euler = {}) {
        nk::GameObject* part = scene_.CreateObject(name, &parent->transform());
        part->transform().SetLocalPosition(position);
        part->transform().SetLocalEulerAngles(euler);
        part->transform().SetLocalScale(size);
        part->AddComponent<nk::MeshFilter>()->SetSharedMesh(std::move(mesh));
        nk::MeshRenderer* renderer = part->AddComponent<nk::MeshRenderer>();
        // Parts of one colour share a material, indexed by RigColor, so the order of the array
        // matters.
        renderer->SetSharedMaterial(materials_[static_cast<int>(color)]);
        // Characters stand on a lit floor with a blob under them; no shadow maps to feed.
        renderer->castShadows = false;
        renderer->receiveShadows = false;
        // This list is how CharacterRig::SetHurtTint reaches the parts; a mesh made without Part
        // would stay untinted.
        parts_.renderers.emplace_back(renderer);
        return part;
    }

    // A limb segment hanging down from its joint.
    void Limb(const char* name, nk::GameObject* joint, float length, float width, RigColor color) {
        // The centre lies half a length below the joint, so the segment turns about its upper end.
        // The quarter width added to the y size lets the rounded ends run on past the segment: a
        // thigh of 0.25 by 0.135 gets 0.125 + 0.03375 = 0.15875.
        Part(name, joint, nk::Primitives::Capsule(), color, {0, -length * 0.5f, 0},
             {width, length * 0.5f + width * 0.25f, width});
    }

private:
    nk::Scene& scene_;
    const RigMaterials& materials_;
    RigParts& parts_;
};

using nk::Primitives;

// The joints that the dressing functions hang things on. The hands are handed over here because no
// pose turns them, so RigParts isn't given them.
struct Skeleton {
    nk::GameObject* body;
    nk::GameObject* head;
    nk::GameObject* hand[2];
};

// Needs parts.pivot to be set already. Fills in the joints that CharacterRig poses and returns the
// ones used for dressing.
Skeleton BuildSkeleton(Builder& b, RigParts& parts, const Shape& s, RigColor legColor,
                       RigColor handColor) {
    nk::GameObject* pivot = parts.pivot.get();
    // Legs hang down from here, so the soles reach y = 0 whatever the leg length.
    float hipHeight = s.thigh + s.shin;
    nk::GameObject* hips = b.Joint("Hips", pivot, {0, hipHeight, 0});
    parts.hips = hips;
    // Poses add their bob and crouch to this position, so it has to be read before any pose is
    // applied.
    parts.hipsRest = hips->transform().localPosition();
    b.Part("Pelvis", hips, Primitives::Box(), legColor, {0, 0.02f, 0},
           {s.torsoWidth * 0.92f, 0.13f, s.torsoDepth * 0.92f});

    for (int side : {L, R}) {
        // Left is -x and right is +x, with +z to the front.
        float x = side == L ? -s.legSpread : s.legSpread;
        nk::GameObject* leg = b.Joint(side == L ? "LegL" : "LegR", hips, {x, 0, 0});
        b.Limb("Thigh", leg, s.thigh, s.legWidth, legColor);
        nk::GameObject* knee = b.Joint(side == L ? "KneeL" : "KneeR", leg, {0, -s.thigh, 0});
        b.Limb("Shin", knee, s.shin, s.legWidth * 0.92f, legColor);
        // Hung from the knee, as there is no ankle joint, so the foot turns with the shin. Its
        // centre is half its 0.07 height above the end of the shin, which puts the sole exactly at
        // that end.
        b.Part("Foot", knee, Primitives::Box(), RigColor::Detail, {0, -s.shin + 0.035f, 0.035f},
               {s.legWidth * 1.05f, 0.07f, s.legWidth * 1.7f});
        parts.leg[side] = leg;
        parts.knee[side] = knee;
    }

    // Sits just above the hips as a sibling of the legs, so leaning or twisting the torso leaves
    // the legs where they are.
    nk::GameObject* body = b.Joint("Body", hips, {0, 0.05f, 0});
    parts.body = body;
    b.Part("Torso", body, Primitives::Box(), RigColor::Body, {0, s.torsoHeight * 0.5f, 0},
           {s.torsoWidth, s.torsoHeight, s.torsoDepth});

    // A child of the torso's joint, so the head goes along with a lean and its own rotation comes
    // on top.
    nk::GameObject* head = b.Joint("Head", body, {0, s.torsoHeight, 0});
    parts.head = head;
    b.Part("Face", head, Primitives::Sphere(), RigColor::Head, {0, s.headSize * 0.5f, 0.005f},
           Vec3::One() * s.headSize);
    // Pushed far enough forward to show: for a head of 0.38 the front of an eye is at 0.1786 +
    // 0.015 = 0.194, while the face there curves back to about 0.182.
    for (float x : {-1.f, 1.f})
        b.Part("Eye", head, Primitives::Box(), RigColor::Detail,
               {x * s.headSize * 0.17f, s.headSize * 0.56f, s.headSize * 0.47f},
               {0.045f, 0.065f, 0.03f});

    Skeleton out{body, head, {nullptr, nullptr}};
    for (int side : {L, R}) {
        float x = side == L ? -s.shoulderSpread : s.shoulderSpread;
        // The shoulder is a little below the top of the torso, at 0.305 for the player's 0.36.
        nk::GameObject* arm =
            b.Joint(side == L ? "ArmL" : "ArmR", body, {x, s.torsoHeight - 0.055f, 0});
        b.Limb("UpperArm", arm, s.upperArm, s.armWidth, RigColor::Body);
        nk::GameObject* elbow = b.Joint(side == L ? "ElbowL" : "ElbowR", arm, {0, -s.upperArm, 0});
        b.Limb("Forearm", elbow, s.forearm, s.armWidth * 0.92f, RigColor::Body);
        // Arm, elbow and hand each lie straight down from the one before, so a hanging arm points
        // along -y. Things held in the hand are therefore built towards -y to carry on from the
        // forearm.
        nk::GameObject* hand = b.Joint(side == L ? "HandL" : "HandR", elbow, {0, -s.forearm, 0});
        b.Part("Fist", hand, Primitives::Sphere(), handColor, {0, -0.01f, 0},
               Vec3::One() * s.armWidth * 1.25f);
        parts.arm[side] = arm;
        parts.elbow[side] = elbow;
        out.hand[side] = hand;
    }
    return out;
}

// What the skin wears on its head; every piece stays clear of the eyes.
void DressHead(Builder& b, const Shape& s, const Skeleton& k, RigHeadgear headgear) {
    // Positions and most sizes are fractions of the head, so the same headgear fits heads from
    // 0.35 to 0.42.
    const float h = s.headSize;
    nk::GameObject* head = k.head;
    // The top edge is at 0.45 of the head. On a head of 0.38 that is 0.171, just under the eyes'
    // lower edge at 0.180.
    auto mask = [&] {  // over the mouth, as assassins wear it
        b.Part("Mask", head, Primitives::Box(), RigColor::Body, {0, h * 0.3f, h * 0.22f},
               {h * 0.86f, h * 0.3f, h * 0.6f});
    };
    // The height is a fraction of the head size; hats that sit lower or show the hair choose their
    // own. The front ends at 0.37 of the head, the eyes are at 0.47.
    auto hair = [&](float height) {
        // Set back, so that the face and the eyes stay in front of it.
        b.Part("Hair", head, Primitives::Sphere(), RigColor::Detail, {0, h * 0.7f, -h * 0.12f},
               Vec3{1.04f, height, 0.98f} * h);
    };
    // There is no default: a value without a case leaves the head bare.
    switch (headgear) {
        case RigHeadgear::Hood:
            // Larger than the head but set back: its front ends at 0.47 of the head size, where
            // the face reaches 0.5, so the face looks out of it while the back is covered.
            b.Part("Hood", head, Primitives::Sphere(), RigColor::Accent, {0, h * 0.58f, -h * 0.07f},
                   Vec3{1.1f, 1.02f, 1.08f} * h);
            mask();
            break;
        case RigHeadgear::Bandana:
            hair(0.8f);
            b.Part("Band", head, Primitives::Cylinder(), RigColor::Accent, {0, h * 0.76f, 0},
                   {h * 1.08f, h * 0.09f, h * 1.08f});
            // The tilt follows the side, so the lower ends spread apart, and the 20 degrees about
            // x swing them away from the neck.
            for (float x : {-1.f, 1.f})
                b.Part("BandTail", head, Primitives::Box(), RigColor::Accent,
                       {x * h * 0.1f, h * 0.62f, -h * 0.58f}, {0.05f, h * 0.42f, 0.02f},
                       {20, 0, x * 18});
            mask();
            break;
        case RigHeadgear::Helmet:
            b.Part("Helmet", head, Primitives::Sphere(), RigColor::Accent,
                   {0, h * 0.66f, -h * 0.04f}, Vec3{1.14f, 0.86f, 1.14f} * h);
            b.Part("Neckguard", head, Primitives::Cylinder(), RigColor::Accent,
                   {0, h * 0.42f, -h * 0.12f}, {h * 1.3f, h * 0.05f, h * 1.2f});
            // The sign is opposite to the band tails' because here the upper ends have to lean
            // outwards, giving a V.
            for (float x : {-1.f, 1.f})
                b.Part("Crest", head, Primitives::Box(), RigColor::Weapon,
                       {x * h * 0.16f, h * 1.12f, h * 0.36f}, {0.03f, h * 0.5f, 0.02f},
                       {0, 0, -x * 28});
            mask();
            break;
        case RigHeadgear::CatEars:
            b.Part("Hood", head, Primitives::Sphere(), RigColor::Accent, {0, h * 0.58f, -h * 0.07f},
                   Vec3{1.1f, 1.02f, 1.08f} * h);
            // A box turned by 45 degrees stands on its corner. The lower part sinks into the hood
            // and the upper corner, at about 1.45 of the head size, shows as a pointed ear.
            for (float x : {-1.f, 1.f})
                b.Part("Ear", head, Primitives::Box(), RigColor::Accent,
                       {x * h * 0.3f, h * 1.06f, -h * 0.04f}, Vec3{0.55f, 0.55f, 0.2f} * h,
                       {0, 0, 45});
            break;
        case RigHeadgear::StrawHat:
            hair(0.8f);
            b.Part("Brim", head, Primitives::Cylinder(), RigColor::Accent, {0, h * 0.92f, 0},
                   {h * 2.1f, 0.035f, h * 2.1f});
            b.Part("Crown", head, Primitives::Cylinder(), RigColor::Accent, {0, h * 1.06f, 0},
                   {h * 0.8f, h * 0.24f, h * 0.8f});
            // Slightly wider than the crown, 0.82 against 0.8, or it would be hidden inside it.
            b.Part("Ribbon", head, Primitives::Cylinder(), RigColor::Detail, {0, h * 0.96f, 0},
                   {h * 0.82f, 0.02f, h * 0.82f});
            break;
        case RigHeadgear::TopKnot:
            hair(0.78f);
            // Set back like the hair, with the tie below it on the same axis.
            b.Part("Knot", head, Primitives::Sphere(), RigColor::Detail, {0, h * 1.06f, -h * 0.1f},
                   Vec3::One() * h * 0.34f);
            b.Part("Tie", head, Primitives::Cylinder(), RigColor::Accent, {0, h * 0.95f, -h * 0.1f},
                   {h * 0.22f, 0.025f, h * 0.22f});
            mask();
            break;
        case RigHeadgear::Horns:
            b.Part("Hood", head, Primitives::Sphere(), RigColor::Accent, {0, h * 0.58f, -h * 0.07f},
                   Vec3{1.1f, 1.02f, 1.08f} * h);
            for (float x : {-1.f, 1.f}) {
                // Tilted 35 degrees outwards from the sides of the hood. The thickness is fixed;
                // only the length follows the head.
                b.Part("Horn", head, Primitives::Capsule(), RigColor::Weapon,
                       {x * h * 0.48f, h * 0.98f, 0}, Vec3{0.09f, h * 0.3f, 0.09f},
                       {0, 0, -x * 35});
            }
            mask();
            break;
        case RigHeadgear::Beret:
            hair(0.8f);
            // Moved to the right and tilted the same way, so that side hangs lower.
            b.Part("Beret", head, Primitives::Sphere(), RigColor::Accent,
                   {h * 0.08f, h * 0.98f, -h * 0.04f}, Vec3{1.15f, 0.34f, 1.1f} * h, {0, 0, -12});
            b.Part("Stalk", head, Primitives::Cylinder(), RigColor::Detail,
                   {h * 0.1f, h * 1.16f, -h * 0.04f}, {0.035f, 0.03f, 0.035f});
            break;
        case RigHeadgear::TopHat:
            hair(0.78f);
            b.Part("Brim", head, Primitives::Cylinder(), RigColor::Detail, {0, h * 0.9f, 0},
                   {h * 1.35f, 0.012f, h * 1.35f});
            b.Part("Crown", head, Primitives::Cylinder(), RigColor::Detail, {0, h * 1.15f, 0},
                   {h * 0.78f, h * 0.5f, h * 0.78f});
            // Wider than the crown by 0.02 of the head so that it shows around it.
            b.Part("Band", head, Primitives::Cylinder(), RigColor::Accent, {0, h * 0.98f, 0},
                   {h * 0.8f, h * 0.06f, h * 0.8f});
            mask();
            break;
        case RigHeadgear::Mohawk:
            hair(0.7f);
            // Runs from front to back at 0.3, 0.08, -0.14 and -0.36 of the head. The step of 0.22
            // is a little more than a spike's depth of 0.2, which leaves gaps, and the middle two
            // stand higher.
            for (int i = 0; i < 4; ++i)
                b.Part("Spike", head, Primitives::Box(), RigColor::Accent,
                       {0, h * (1.0f + (i == 1 || i == 2 ? 0.08f : 0.f)),
                        h * (0.3f - 0.22f * static_cast<float>(i))},
                       {0.05f, h * 0.42f, h * 0.2f});
            mask();
            break;
        case RigHeadgear::Crown:
            hair(0.8f);
            b.Part("Circlet", head, Primitives::Cylinder(), RigColor::Weapon, {0, h * 0.94f, 0},
                   {h * 0.9f, h * 0.06f, h * 0.9f});
            for (int i = 0; i < 5; ++i) {
                // Fifths of a full turn in radians, starting at the front. For i = 1 that is 72
                // degrees, which puts the point at x = 0.38 and z = 0.12 of the head; the yaw,
                // converted to degrees, turns each point to face outwards.
                const float a = 6.2831853f * static_cast<float>(i) / 5;
                b.Part("Point", head, Primitives::Box(), RigColor::Weapon,
                       {std::sin(a) * h * 0.4f, h * 1.06f, std::cos(a) * h * 0.4f},
                       {0.05f, h * 0.22f, 0.05f}, {0, a * 57.29578f, 0});
            }
            break;
        case RigHeadgear::Goggles:
            b.Part("Hood", head, Primitives::Sphere(), RigColor::Accent, {0, h * 0.6f, -h * 0.07f},
                   Vec3{1.1f, 0.98f, 1.08f} * h);
            b.Part("Strap", head, Primitives::Cylinder(), RigColor::Detail, {0, h * 0.8f, 0},
                   {h * 1.12f, 0.03f, h * 1.12f});
            // Turned 90 degrees about x so that the round faces look forward. They sit up on the
            // forehead: the lower rim is at 0.69 of the head, above the eyes.
            for (float x : {-1.f, 1.f})
                b.Part("Lens", head, Primitives::Cylinder(), RigColor::Weapon,
                       {x * h * 0.2f, h * 0.82f, h * 0.5f}, {h * 0.26f, 0.025f, h * 0.26f},
                       {90, 0, 0});
            mask();
            break;
    }
}

void DressPlayer(Builder& b, RigParts& parts, const Shape& s, const Skeleton& k,
                 const RigStyle& style) {
    DressHead(b, s, k, style.headgear);
    // A scarf whose tail streams back.
    b.Part("Scarf", k.body, Primitives::Box(), RigColor::Accent, {0, s.torsoHeight - 0.01f, 0},
           {s.torsoWidth * 0.78f, 0.07f, s.torsoDepth * 1.15f});
    // The joint is at the tail's upper end: the box is 0.3 long and centred 0.15 below, so the
    // pose's trail angle swings it from the neck.
    nk::GameObject* trail =
        b.Joint("ScarfTail", k.body, {0.05f, s.torsoHeight - 0.02f, -s.torsoDepth * 0.55f});
    b.Part("Tail", trail, Primitives::Box(), RigColor::Accent, {0, -0.15f, 0},
           {0.09f, 0.3f, 0.025f});
    parts.trail = trail;
    // 0.02 larger than the torso each way, so its faces don't coincide with the torso's and
    // flicker.
    b.Part("Belt", k.body, Primitives::Box(), RigColor::Accent, {0, 0.03f, 0},
           {s.torsoWidth + 0.02f, 0.05f, s.torsoDepth + 0.02f});

    // The blade carries on from the forearm, so it reads at a glance.
    nk::GameObject* knife = b.Joint("Knife", k.hand[R], {0, -0.03f, 0.01f});
    // Tips the point forward from the forearm. Poses move the weapon but don't turn it, so this
    // angle stays for good.
    knife->transform().SetLocalEulerAngles({-15, 0, 0});
    // The pieces run from the hand towards -y; the joint and its angle are common to the blades,
    // so a new one needs just its parts.
    switch (style.blade) {
        case RigBlade::Knife:
            b.Part("Guard", knife, Primitives::Box(), RigColor::Detail, {0, -0.03f, 0},
                   {0.09f, 0.022f, 0.05f});
            b.Part("Blade", knife, Primitives::Box(), RigColor::Weapon, {0, -0.17f, 0},
                   {0.025f, 0.25f, 0.065f});
            // Turned 40 degrees over the end of the blade at -0.295, so that the box's corner
            // makes a point.
            b.Part("Edge", knife, Primitives::Box(), RigColor::Weapon, {0, -0.31f, 0.008f},
                   {0.022f, 0.05f, 0.045f}, {40, 0, 0});
            break;
        case RigBlade::Long:  // a sword's length, with a round guard
            b.Part("Guard", knife, Primitives::Cylinder(), RigColor::Detail, {0, -0.04f, 0},
                   {0.12f, 0.012f, 0.12f});
            // Twice the knife's length, from -0.05 to -0.55; the edge moves down with the end.
            b.Part("Blade", knife, Primitives::Box(), RigColor::Weapon, {0, -0.3f, 0},
                   {0.022f, 0.5f, 0.055f});
            b.Part("Edge", knife, Primitives::Box(), RigColor::Weapon, {0, -0.57f, 0.008f},
                   {0.02f, 0.06f, 0.038f}, {40, 0, 0});
            break;
        case RigBlade::Cleaver:  // short and broad, square at the end
            b.Part("Guard", knife, Primitives::Box(), RigColor::Detail, {0, -0.03f, 0},
                   {0.07f, 0.03f, 0.06f});
            // Shifted forward so that the breadth is mostly on the cutting side, from -0.04 to
            // 0.11.
            b.Part("Blade", knife, Primitives::Box(), RigColor::Weapon, {0, -0.17f, 0.035f},
                   {0.03f, 0.25f, 0.15f});
            break;
        case RigBlade::Kunai:  // a short leaf blade with a ring at the pommel
            // On the +y side, behind the fist, and turned so that the ring is seen from the front.
            b.Part("Ring", knife, Primitives::Cylinder(), RigColor::Detail, {0, 0.05f, 0},
                   {0.07f, 0.01f, 0.07f}, {90, 0, 0});
            b.Part("Blade", knife, Primitives::Box(), RigColor::Weapon, {0, -0.12f, 0},
                   {0.025f, 0.17f, 0.08f});
            b.Part("Edge", knife, Primitives::Box(), RigColor::Weapon, {0, -0.22f, 0},
                   {0.022f, 0.06f, 0.06f}, {45, 0, 0});
            break;
    }
    // The joint and not a mesh, so guard, blade and edge move as one.
    parts.weapon = knife;
}

// Leaves parts.trail empty, which CharacterRig skips when it applies a pose.
void DressGuard(Builder& b, RigParts& parts, const Shape& s, const Skeleton& k) {
    float h = s.headSize;
    b.Part("Cap", k.head, Primitives::Cylinder(), RigColor::Accent, {0, h * 0.86f, -h * 0.02f},
           {h * 1.04f, h * 0.28f, h * 1.04f});
    b.Part("Brim", k.head, Primitives::Box(), RigColor::Detail, {0, h * 0.76f, h * 0.45f},
           {h * 0.8f, 0.025f, h * 0.42f});
    // The cap's front is at 0.50 of the head, so at 0.51 the badge stands just clear of it.
    b.Part("Badge", k.head, Primitives::Box(), RigColor::Weapon, {0, h * 0.88f, h * 0.51f},
           {0.06f, 0.06f, 0.02f});
    b.Part("Belt", k.body, Primitives::Box(), RigColor::Detail, {0, 0.03f, 0},
           {s.torsoWidth + 0.02f, 0.055f, s.torsoDepth + 0.02f});
    b.Part("Collar", k.body, Primitives::Box(), RigColor::Accent, {0, s.torsoHeight - 0.02f, 0},
           {s.torsoWidth * 0.6f, 0.05f, s.torsoDepth * 1.04f});
    // Centred on the torso's front face, so half of the 0.02 depth sticks out.
    for (float x : {-1.f, 1.f})
        b.Part("Pocket", k.body, Primitives::Box(), RigColor::Accent,
               {x * s.torsoWidth * 0.24f, s.torsoHeight * 0.66f, s.torsoDepth * 0.5f},
               {0.08f, 0.07f, 0.02f});

    // Held in the right hand with the barrel along the forearm.
    nk::GameObject* gun = b.Joint("Gun", k.hand[R], {0, -0.02f, 0.02f});
    b.Part("Receiver", gun, Primitives::Box(), RigColor::Detail, {0, -0.08f, 0},
           {0.07f, 0.24f, 0.1f});
    b.Part("Barrel", gun, Primitives::Cylinder(), RigColor::Weapon, {0, -0.27f, 0.01f},
           {0.045f, 0.08f, 0.045f});
    b.Part("Grip", gun, Primitives::Box(), RigColor::Detail, {0, 0.03f, -0.06f},
           {0.05f, 0.05f, 0.11f});
    b.Part("Stock", gun, Primitives::Box(), RigColor::Weapon, {0, 0.1f, 0.01f},
           {0.06f, 0.1f, 0.08f});
    parts.weapon = gun;
}

void DressBoss(Builder& b, RigParts& parts, const Shape& s, const Skeleton& k) {
    float h = s.headSize;
    b.Part("Helmet", k.head, Primitives::Sphere(), RigColor::Accent, {0, h * 0.62f, -h * 0.04f},
           Vec3{1.12f, 0.95f, 1.12f} * h);
    // Covers the eyes: its front is at 0.55 of the head, 0.1925, ahead of the eyes' 0.1795.
    b.Part("Visor", k.head, Primitives::Box(), RigColor::Detail, {0, h * 0.55f, h * 0.45f},
           {h * 0.85f, h * 0.2f, h * 0.2f});
    // Centred on the torso's surface, as is the back plate, so each stands out by half its 0.06
    // thickness.
    b.Part("ChestPlate", k.body, Primitives::Box(), RigColor::Accent,
           {0, s.torsoHeight * 0.6f, s.torsoDepth * 0.5f},
           {s.torsoWidth * 0.82f, s.torsoHeight * 0.6f, 0.06f});
    b.Part("BackPlate", k.body, Primitives::Box(), RigColor::Accent,
           {0, s.torsoHeight * 0.6f, -s.torsoDepth * 0.5f},
           {s.torsoWidth * 0.82f, s.torsoHeight * 0.6f, 0.06f});
    b.Part("Belt", k.body, Primitives::Box(), RigColor::Detail, {0, 0.04f, 0},
           {s.torsoWidth + 0.03f, 0.07f, s.torsoDepth + 0.03f});
    // Hung from the arm joints so that they move with the shoulders. This relies on BuildSkeleton
    // having filled parts.arm.
    for (int side : {L, R})
        b.Part("Pauldron", parts.arm[side].get(), Primitives::Sphere(), RigColor::Accent,
               {side == L ? -0.015f : 0.015f, 0, 0},
               {s.armWidth * 1.7f, s.armWidth * 1.25f, s.torsoDepth * 0.95f});

    nk::GameObject* gun = b.Joint("HeavyGun", k.hand[R], {0, -0.02f, 0.03f});
    b.Part("Receiver", gun, Primitives::Box(), RigColor::Weapon, {0, -0.1f, 0},
           {0.11f, 0.34f, 0.14f});
    b.Part("Barrel", gun, Primitives::Cylinder(), RigColor::Detail, {0, -0.36f, 0.02f},
           {0.085f, 0.1f, 0.085f});
    b.Part("Muzzle", gun, Primitives::Cylinder(), RigColor::Weapon, {0, -0.45f, 0.02f},
           {0.11f, 0.03f, 0.11f});
    // Turned 90 degrees about x, so its round faces look to the front and back.
    b.Part("Drum", gun, Primitives::Cylinder(), RigColor::Accent, {0, -0.08f, -0.1f},
           {0.13f, 0.05f, 0.13f}, {90, 0, 0});
    b.Part("Stock", gun, Primitives::Box(), RigColor::Detail, {0, 0.12f, 0.01f},
           {0.08f, 0.14f, 0.1f});
    parts.weapon = gun;
}

void DressBonus(Builder& b, RigParts& parts, const Shape& s, const Skeleton& k) {
    float h = s.headSize;
    b.Part("Beanie", k.head, Primitives::Sphere(), RigColor::Accent, {0, h * 0.74f, -h * 0.02f},
           Vec3{1.04f, 0.66f, 1.04f} * h);
    b.Part("Bobble", k.head, Primitives::Sphere(), RigColor::Weapon, {0, h * 1.06f, -h * 0.05f},
           Vec3::One() * h * 0.24f);
    // The burglar's mask: a band across the eyes, which stay visible in front of it.
    b.Part("EyeMask", k.head, Primitives::Box(), RigColor::Detail, {0, h * 0.56f, h * 0.22f},
           {h * 0.98f, h * 0.2f, h * 0.58f});
    // At 0.2, 0.5 and 0.8 of the torso's height, and slightly larger than the torso so that they
    // show on each side.
    for (int i = 0; i < 3; ++i)
        b.Part("Stripe", k.body, Primitives::Box(), RigColor::Accent,
               {0, s.torsoHeight * (0.2f + 0.3f * static_cast<float>(i)), 0},
               {s.torsoWidth + 0.015f, 0.05f, s.torsoDepth + 0.015f});

    // Two joints, one in the other: the outer one at the shoulders swings with the pose's trail
    // angle, and the inner one carries the sack.
    nk::GameObject* trail =
        b.Joint("Loot", k.body, {0, s.torsoHeight * 0.85f, -s.torsoDepth * 0.5f});
    nk::GameObject* bag = b.Joint("Bag", trail, {0, -0.14f, -0.15f});
    b.Part("Sack", bag, Primitives::Sphere(), RigColor::Weapon, {0, 0, 0},
           Vec3{0.36f, 0.34f, 0.3f});
    b.Part("Knot", bag, Primitives::Sphere(), RigColor::Weapon, {0, 0.19f, 0.03f},
           Vec3::One() * 0.1f);
    b.Part("Tie", bag, Primitives::Box(), RigColor::Detail, {0, 0.14f, 0.02f},
           {0.1f, 0.025f, 0.1f});
    // Belongs to the outer joint, so it swings with the bag but stays put when the weapon offset
    // moves the sack.
    b.Part("Strap", trail, Primitives::Box(), RigColor::Detail, {0, -0.02f, -0.04f},
           {0.05f, 0.05f, 0.14f});
    parts.trail = trail;
    // This kind holds no weapon; the sack takes the place of one, so the pose's weapon offset
    // moves it.
    parts.weapon = bag;
}

}  // namespace

RigParts RigBuilder::Build(nk::Transform& owner, RigKind kind, float scale,
                           const RigMaterials& materials, const RigStyle& style) {
    RigParts parts;
    nk::Scene& scene = owner.gameObject().scene();
    nk::GameObject* rig = scene.CreateObject(kRigName, &owner);
    // The scale is on the rig and not on the owner, so the owner's own transform is left as it
    // was.
    rig->transform().SetLocalScale(Vec3::One() * scale);
    parts.rig = rig;

    // The style's build counts for players alone; other kinds have one shape each.
    const Shape shape = kind == RigKind::Player ? PlayerShape(style.build) : ShapeOf(kind);
    nk::GameObject* shadow = scene.CreateObject("Shadow", &rig->transform());
    nk::BlobShadow* blob = shadow->AddComponent<nk::BlobShadow>();
    blob->radius = shape.shadowRadius * scale;

    // A sibling of the shadow: falls and spins turn the pivot about the feet while the shadow
    // stays flat on the floor.
    nk::GameObject* pivot = scene.CreateObject("Pivot", &rig->transform());
    parts.pivot = pivot;

    Builder b(scene, materials, parts);
    // Players and bosses wear one colour from torso to legs; guards and bonus characters have legs
    // in the accent colour.
    RigColor legs =
        kind == RigKind::Player || kind == RigKind::Boss ? RigColor::Body : RigColor::Accent;
    // Guards and bonus characters have bare hands in the head's colour, the others dark gloves.
    RigColor hands =
        kind == RigKind::Guard || kind == RigKind::Bonus ? RigColor::Head : RigColor::Detail;
    Skeleton skeleton = BuildSkeleton(b, parts, shape, legs, hands);
    switch (kind) {
        case RigKind::Player:
            DressPlayer(b, parts, shape, skeleton, style);
            break;
        case RigKind::Guard:
            DressGuard(b, parts, shape, skeleton);
            break;
        case RigKind::Boss:
            DressBoss(b, parts, shape, skeleton);
            break;
        case RigKind::Bonus:
            DressBonus(b, parts, shape, skeleton);
            break;
    }
    // Read once dressing has placed the weapon and before any pose moves it, since recoil is added
    // to this position.
    if (parts.weapon) parts.weaponRest = parts.weapon->transform().localPosition();
    return parts;
}

}  // namespace Core
