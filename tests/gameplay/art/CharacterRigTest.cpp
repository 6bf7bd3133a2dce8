// The character rig on its own: the body it builds from the palette, the hurt tint, and
// the motions it plays for the states of a small animator controller.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/GameLayers.h"
#include "gameplay/art/ArtComponents.h"
#include "gameplay/art/CharacterRig.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/BlobShadow.h"
#include "platform/templates/TemplateLibrary.h"
#include "support/AllocationCounter.h"

using namespace Core;

namespace {

// Builds rigs in code, without templates or content files, and checks the body, its materials and
// its poses. MakeCharacter creates the object, adds an animator on a small parsed controller if
// asked, sets kind and palette, and calls Rebuild. Run then steps the engine, and the tests read
// the result from the limb transforms and from the rig's current motion. The fixture keeps a
// pointer to the last animator made, so a test that needs several has to collect them.
constexpr float kDt = 1.f / 60;

// There are no transitions, so the tests change state with Play. The lengths matter to the tests
// that count strides and wait for a death to finish, and Dance names a motion the rig does not
// have.
constexpr const char* kController = R"({
  "states": [
    {"name": "Idle", "motion": "Idle", "length": 2},
    {"name": "Run", "motion": "Run", "length": 0.5},
    {"name": "Death1", "motion": "Death1", "length": 0.9},
    {"name": "Death2", "motion": "Death2", "length": 1},
    {"name": "Dance", "motion": "Dance"}
  ]
})";

// The five colours all differ, so a part that wears the wrong one can be told apart by colour.
const nk::Color kBody = nk::Color::Hex(0x3d6bc4);
const nk::Color kHead = nk::Color::Hex(0xf0c8a0);
const nk::Color kAccent = nk::Color::Hex(0x1f2d52);
const nk::Color kWeapon = nk::Color::Hex(0xb8c2cf);
const nk::Color kDetail = nk::Color::Hex(0x16181d);

class CharacterRigTest : public ::testing::Test {
protected:
    CharacterRig* MakeCharacter(RigKind kind, bool withAnimator) {
        nk::GameObject* object = engine.scene().CreateObject("Hero");
        if (withAnimator) {
            // Overwritten by each character made with an animator, and left as it was by one made
            // without.
            animator = object->AddComponent<nk::Animator>();
            animator->SetController(controller);
        }
        CharacterRig* rig = object->AddComponent<CharacterRig>();
        rig->kind = kind;
        rig->bodyColor = kBody;
        rig->headColor = kHead;
        rig->accentColor = kAccent;
        rig->weaponColor = kWeapon;
        rig->detailColor = kDetail;
        // Kind and colours were assigned after the component was added, so the body is built from
        // them only now.
        rig->Rebuild();
        return rig;
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kDt) engine.Frame(kDt);
    }
    // How far the left foot is swung forward (+) or back (-), as a fraction of the leg.
    static float LeftLegSwing(const CharacterRig& rig) {
        // Turns a unit vector pointing down by the hip's rotation and takes its z, which is the
        // sine of the swing angle: 30 degrees forward gives 0.5.
        return (rig.leg(CharacterPose::kLeft)->transform().localRotation() * nk::Vec3{0, -1, 0}).z;
    }

    nk::Engine engine;
    std::shared_ptr<const nk::AnimatorController> controller =
        nk::AnimatorController::Parse(kController, "test");
    nk::Animator* animator = nullptr;
};

TEST_F(CharacterRigTest, EveryKindBuildsItsPartsWithOneSharedMaterialPerPaletteColour) {
    for (RigKind kind : {RigKind::Player, RigKind::Guard, RigKind::Boss, RigKind::Bonus}) {
        SCOPED_TRACE(static_cast<int>(kind));
        CharacterRig* rig = MakeCharacter(kind, false);
        ASSERT_NE(rig->body(), nullptr);
        ASSERT_NE(rig->head(), nullptr);
        for (int side : {CharacterPose::kLeft, CharacterPose::kRight}) {
            ASSERT_NE(rig->arm(side), nullptr);
            ASSERT_NE(rig->leg(side), nullptr);
        }
        ASSERT_NE(rig->weapon(), nullptr);
        EXPECT_NE(rig->GetComponentInChildren<nk::BlobShadow>(), nullptr);

        // Indexed by RigColor below, so the order here has to match that enum.
        const nk::Color palette[kRigColorCount] = {kBody, kHead, kAccent, kWeapon, kDetail};
        // Holds addresses, not colours, so a part with an equal copy of a palette material would
        // still be caught.
        std::set<const nk::Material*> shared;
        for (int i = 0; i < kRigColorCount; ++i) {
            const nk::Material* m = rig->sharedMaterial(static_cast<RigColor>(i)).get();
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->color(), palette[i]) << "palette colour " << i;
            shared.insert(m);
        }
        std::set<const nk::Material*> used;
        for (const auto& r : rig->parts().renderers) {
            ASSERT_TRUE(r);
            EXPECT_EQ(shared.count(r->sharedMaterial().get()), 1u) << r->name();
            EXPECT_FALSE(r->hasOwnMaterial()) << r->name();
            used.insert(r->sharedMaterial().get());
        }
        // Each used material was found in the shared set above, so equal sizes mean the two sets
        // are the same.
        EXPECT_EQ(used.size(), shared.size()) << "every palette colour shows somewhere";

        // The torso wears the body colour and the face the skin.
        EXPECT_EQ(rig->body()
                      ->transform()
                      .Find("Torso")
                      ->gameObject()
                      .GetComponent<nk::MeshRenderer>()
                      ->sharedMaterial()
                      ->color(),
                  kBody);
        EXPECT_EQ(rig->head()
                      ->transform()
                      .Find("Face")
                      ->gameObject()
                      .GetComponent<nk::MeshRenderer>()
                      ->sharedMaterial()
                      ->color(),
                  kHead);
        Run(0.1f);
        EXPECT_EQ(rig->motion(), CharacterMotion::Idle) << "no animator: idle";
    }
}

TEST_F(CharacterRigTest, HurtTintGoesOnEachPartsOwnMaterialAndLeavesThePaletteAlone) {
    CharacterRig* rig = MakeCharacter(RigKind::Player, false);
    const nk::Color red{1, 0, 0, 1};
    rig->SetHurtTint(red);
    for (const auto& r : rig->parts().renderers) {
        // Asked before material() is called, so that the answer reflects SetHurtTint alone.
        ASSERT_TRUE(r->hasOwnMaterial()) << r->name();
        EXPECT_EQ(r->material()->GetColor("_OtherColor"), red) << r->name();
        // The tint lives in its own property, so the base colour of the part must stay that of the
        // palette.
        EXPECT_EQ(r->material()->color(), r->sharedMaterial()->color()) << r->name();
    }
    for (int i = 0; i < kRigColorCount; ++i)
        EXPECT_EQ(rig->sharedMaterial(static_cast<RigColor>(i))->GetColor("_OtherColor"),
                  nk::Color::Black());

    // Black stands for no tint; it is also the value the untouched palette materials were just
    // shown to hold.
    rig->SetHurtTint(nk::Color::Black());
    for (const auto& r : rig->parts().renderers)
        EXPECT_EQ(r->material()->GetColor("_OtherColor"), nk::Color::Black()) << r->name();
}

TEST_F(CharacterRigTest, PartsFollowTheLayerOfTheCharactersDirectChild) {
    CharacterRig* rig = MakeCharacter(RigKind::Player, false);
    nk::Transform& character = rig->transform();
    // With a single direct child, setting the layer of the direct children reaches the whole body
    // only if the rig hands it on.
    ASSERT_EQ(character.childCount(), 1);
    // What the shop's model preview does to a character it shows.
    for (nk::Transform* child : character.children())
        child->gameObject().SetLayer(Core::GameLayers::kModel);
    // The rig gets a frame to pass the layer on before the parts are checked.
    engine.Frame(kDt);
    for (const auto& r : rig->parts().renderers)
        EXPECT_EQ(r->gameObject().layer(), Core::GameLayers::kModel) << r->name();
    EXPECT_EQ(rig->GetComponentInChildren<nk::BlobShadow>()->gameObject().layer(),
              Core::GameLayers::kModel);
}

TEST_F(CharacterRigTest, RunSwingsTheLegsAtARateThatFollowsTheAnimatorSpeed) {
    CharacterRig* rig = MakeCharacter(RigKind::Player, true);
    Run(1);
    // The widest swing while idling, used as the baseline that a run stride has to exceed.
    float idleSwing = 0;
    for (int i = 0; i < 60; ++i) {
        engine.Frame(kDt);
        idleSwing = std::max(idleSwing, std::fabs(LeftLegSwing(*rig)));
    }

    auto countSwings = [&](float speed) {
        animator->speed = speed;
        animator->Play("Run");
        Run(0.3f);  // past the blend out of the previous motion
        int reversals = 0;
        float widest = 0;
        float previous = LeftLegSwing(*rig);
        for (int i = 0; i < 120; ++i) {
            engine.Frame(kDt);
            float swing = LeftLegSwing(*rig);
            // Counts sign changes, of which a full cycle has two, one each way. Two seconds hold
            // four cycles of 0.5 s, hence 8; at half speed they hold two, hence 4.
            if ((swing > 0) != (previous > 0)) ++reversals;
            widest = std::max(widest, std::fabs(swing));
            previous = swing;
        }
        EXPECT_EQ(rig->motion(), CharacterMotion::Run);
        EXPECT_GT(widest, idleSwing + 0.3f) << "a run stride is far wider than idling";
        return reversals;
    };
    // Two seconds of a 0.5-second cycle: 8 reversals at full speed, 4 at half.
    int full = countSwings(1);
    int half = countSwings(0.5f);
    // One either way is allowed because a change of sign close to the edge of the window may fall
    // inside or outside it.
    EXPECT_NEAR(full, 8, 1);
    EXPECT_NEAR(half, 4, 1);
}

TEST_F(CharacterRigTest, BothDeathsEndLyingOnTheFloor) {
    for (const char* death : {"Death1", "Death2"}) {
        SCOPED_TRACE(death);
        CharacterRig* rig = MakeCharacter(RigKind::Guard, true);
        Run(0.2f);
        // Measured on this character while it stands, so the limits below follow the rig's size
        // instead of a fixed height.
        const float standingHead = rig->head()->transform().position().y;
        animator->Play(death);
        // Longer than either death, 0.9 s and 1 s, so the pose read next is the final one.
        Run(1.5f);
        EXPECT_LT(rig->head()->transform().position().y, 0.35f * standingHead);
        // The y of the up axis is the cosine of the tilt, so 0.35 means at least about 70 degrees
        // from upright. The absolute value also admits a torso tipped slightly past level.
        EXPECT_LT(std::fabs(rig->body()->transform().up().y), 0.35f) << "the torso lies flat";
        EXPECT_GT(rig->head()->transform().position().y, 0) << "not sunk into the floor";
    }
}

TEST_F(CharacterRigTest, AStateWithAMotionItLacksIdlesAndSaysSoOnce) {
    nk::LogCapture log;
    CharacterRig* rig = MakeCharacter(RigKind::Bonus, true);
    animator->Play("Dance");
    // About 30 frames in the same state, so a message repeated each frame would be counted many
    // times.
    Run(0.5f);
    EXPECT_EQ(rig->motion(), CharacterMotion::Idle);
    EXPECT_EQ(log.Count("no motion named 'Dance'"), 1);
}

TEST_F(CharacterRigTest, ACopyOfALiveCharacterHasOneBody) {
    // This is the only test here that copies an object, and the only one that registers the
    // component types.
    RegisterArtComponents();
    CharacterRig* rig = MakeCharacter(RigKind::Boss, false);
    nk::GameObject* copy = nk::Instantiate(rig->gameObject());
    ASSERT_NE(copy, nullptr);
    // A copy that kept the body it was copied with and also built a new one would have two
    // children named Rig. Comparing the renderer counts below guards against the same doubling.
    int bodies = 0;
    for (nk::Transform* child : copy->transform().children())
        if (child->gameObject().name() == "Rig") ++bodies;
    EXPECT_EQ(bodies, 1);
    CharacterRig* copied = copy->GetComponent<CharacterRig>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->parts().renderers.size(), rig->parts().renderers.size());
    EXPECT_EQ(copied->sharedMaterial(RigColor::Body)->color(), kBody);
}

TEST_F(CharacterRigTest, PosingACrowdAllocatesNothing) {
    std::vector<nk::Animator*> animators;
    for (int i = 0; i < 30; ++i) {
        MakeCharacter(static_cast<RigKind>(i % 4), true);
        // Saved here because the next MakeCharacter replaces the fixture's pointer.
        animators.push_back(animator);
    }
    // Setting up and the first frames may allocate, so they are run before the count is taken.
    Run(0.2f);
    long before = AllocationCount();
    // The motions switch on frames 0, 40 and 80: all play Run on 0 and 80, while on 40 odd
    // characters play Death1 and even ones Death2.
    for (int frame = 0; frame < 120; ++frame) {
        // Switching motions starts blends; the motion names are looked up again.
        if (frame % 40 == 0)
            for (size_t i = 0; i < animators.size(); ++i)
                animators[i]->Play(frame % 80 == 0 ? "Run" : (i % 2 ? "Death1" : "Death2"));
        engine.Frame(kDt);
    }
    EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
