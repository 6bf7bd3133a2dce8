// The shipped characters: every template builds headless from the content catalogue, and
// every animator controller reaches the states that gameplay drives with its parameters.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/GameLayers.h"
#include "core/Schedules.h"
#include "gameplay/art/ArtComponents.h"
#include "gameplay/art/CharacterRig.h"
#include "gameplay/enemies/BossEnemyController.h"
#include "gameplay/enemies/EnemiesComponents.h"
#include "gameplay/enemies/guard/GuardComponents.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "gameplay/player/PlayerComponents.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/Animator.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSystem.h"
#include "platform/templates/TemplateLibrary.h"

using namespace Core;

namespace {

// Loads the shipped character templates into an engine and checks their parts, the enemies' cone
// colours, the motions their controllers name, and the states those controllers reach. The fixture
// registers the component types first; Spawn then loads a template by its key and instantiates it,
// and Run steps the engine in fixed frames. Two tables drive the longer tests: one row of
// expectations per template, and one script of parameter writes per controller. Those two tests
// share one scene across their loop, so they release each character and run a frame before
// spawning the next.
constexpr float kDt = 1.f / 60;

class CharacterContentTest : public ::testing::Test {
protected:
    // Runs before each test. Registration comes before any Spawn, because a template describes its
    // components as data and instantiating it needs their types to be known.
    void SetUp() override {
        Core::GameLayers::Register();
        nk::RegisterPhysicsComponents();
        nk::RegisterAnimationComponents();
        RegisterArtComponents();
        nk::RegisterNavigationComponents();
        nk::RegisterRenderComponents();  // the enemies' cone material
        RegisterPlayerComponents();      // the players carry their controller and weapon
        RegisterEnemiesComponents();     // and the enemies theirs, with their behaviour states
        RegisterGuardComponents();
        // The content directory is static state that outlives this fixture's engine, which is why
        // TearDown sets it again.
        nk::AssetSystem::SetContentDir(NK_CONTENT_DIR);
        assets = &engine.Use<nk::AssetSystem>();
        // The enemies' death states time the end of their death with the scheduler.
        engine.scene().CreateObject("Schedules")->AddComponent<Schedules>();
    }
    void TearDown() override { nk::AssetSystem::SetContentDir(""); }

    // Returns null when the key does not load, so callers assert on the result before using it. A
    // root name that differs from the key is only recorded as a failure; the instance is still
    // made.
    nk::GameObject* Spawn(const std::string& key) {
        std::shared_ptr<const nk::Template> source = assets->LoadNow<nk::Template>(key);
        if (!source) return nullptr;
        EXPECT_EQ(source->root.value("name", ""), key) << "a template's root is named as its key";
        return assets->Instantiate(source, nullptr);
    }
    // Runs whole frames until the summed time reaches the limit, so a duration is rounded up: 0.1
    // s is six frames, or seven if the float sum of six steps falls just short.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kDt) engine.Frame(kDt);
    }

    nk::Engine engine;
    // Borrowed from the engine, and null until SetUp has run.
    nk::AssetSystem* assets = nullptr;
};

struct Character {
    const char* key;
    RigKind kind;
    const char* controller;
    // The state expected about 0.1 s after spawning, with no parameter set by the test.
    const char* firstState;
};

const Character kCharacters[] = {
    {"Player_01", RigKind::Player, "ac_player", "Idle"},
    {"Player_02", RigKind::Player, "ac_player", "Idle"},
    {"Player_03", RigKind::Player, "ac_player", "Idle"},
    {"Player_04", RigKind::Player, "ac_player", "Idle"},
    {"Player_05", RigKind::Player, "ac_player", "Idle"},
    {"Player_06", RigKind::Player, "ac_player", "Idle"},
    {"Player_07", RigKind::Player, "ac_player", "Idle"},
    {"Player_08", RigKind::Player, "ac_player", "Idle"},
    {"Player_09", RigKind::Player, "ac_player", "Idle"},
    {"Player_10", RigKind::Player, "ac_player", "Idle"},
    {"Player_11", RigKind::Player, "ac_player", "Idle"},
    {"Player_12", RigKind::Player, "ac_player", "Idle"},
    {"Enemy_Normal", RigKind::Guard, "ac_guard", "Idle"},
    {"Enemy_Boss", RigKind::Boss, "ac_boss", "Idle"},
    {"Enemy_Reward", RigKind::Bonus, "ac_reward", "Run"},
};

TEST_F(CharacterContentTest, EveryCharacterTemplateBuildsHeadlessWithItsAnimatorAndCollider) {
    nk::GameObject* eye = engine.scene().CreateObject("Camera");
    eye->transform().SetEulerAngles({55, 0, 0});
    eye->transform().SetPosition(eye->transform().forward() * -12.f);
    eye->AddComponent<nk::Camera>();

    std::set<std::tuple<float, float, float, float, float, float>> skins;
    std::set<std::tuple<RigBuild, RigHeadgear, RigBlade>> styles;
    std::set<size_t> partCounts;
    for (const Character& c : kCharacters) {
        SCOPED_TRACE(c.key);
        nk::LogCapture log;
        nk::GameObject* character = Spawn(c.key);
        ASSERT_NE(character, nullptr);
        Run(0.1f);
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.severity, nk::LogSeverity::Info) << line.text;

        const bool player = c.kind == RigKind::Player;
        EXPECT_EQ(character->tag(), player ? "Player" : "Enemy");
        EXPECT_EQ(character->layer(),
                  player ? Core::GameLayers::kPlayer : Core::GameLayers::kEnemy);
        if (player) {
            EXPECT_NE(character->GetComponent<nk::CharacterMover>(), nullptr);
        } else {
            EXPECT_NE(character->GetComponent<nk::CapsuleCollider>(), nullptr);
        }

        nk::Animator* animator = character->GetComponent<nk::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->controller.key, c.controller);
        EXPECT_TRUE(animator->controller) << "the controller resolves through the catalogue";
        EXPECT_EQ(animator->currentStateName(), c.firstState);

        CharacterRig* rig = character->GetComponent<CharacterRig>();
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(rig->kind, c.kind);
        ASSERT_FALSE(rig->parts().renderers.empty());
        nk::RenderSystem& render = engine.Use<nk::RenderSystem>();
        EXPECT_GE(render.stats().draws, static_cast<int>(rig->parts().renderers.size()))
            << "every part is drawn";

        if (player) {
            auto color = [rig](RigColor which) { return rig->sharedMaterial(which)->color(); };
            nk::Color body = color(RigColor::Body), accent = color(RigColor::Accent);
            skins.insert({body.r, body.g, body.b, accent.r, accent.g, accent.b});
            styles.insert({rig->build, rig->headgear, rig->blade});
            partCounts.insert(rig->parts().renderers.size());
        }
        assets->ReleaseInstance(character);
        engine.Frame(kDt);
    }
    EXPECT_EQ(skins.size(), 12u) << "each shop skin has a palette of its own";
    EXPECT_EQ(styles.size(), 12u) << "and a build, headgear and blade of its own";
    EXPECT_GE(partCounts.size(), 5u) << "headgear and blades are parts, not colours";
}

// Both armed enemies show what they watch the same way: a see-through yellow cone that
// turns red while the player is in sight.
TEST_F(CharacterContentTest, ArmedEnemiesDrawASeeThroughYellowConeThatTurnsRed) {
    for (const char* key : {"Enemy_Normal", "Enemy_Boss"}) {
        SCOPED_TRACE(key);
        // No frame is run in this test: the colours are read from the controller as the template
        // left them.
        nk::GameObject* enemy = Spawn(key);
        ASSERT_NE(enemy, nullptr);
        nk::Color normal, attack;
        // The guard and the boss have separate controller types with the same two colour fields,
        // so a template with neither fails at the assertion in the other branch.
        if (auto* guard = enemy->GetComponent<NormalEnemyController>()) {
            normal = guard->normalViewColor, attack = guard->attackViewColor;
        } else {
            auto* boss = enemy->GetComponent<BossEnemyController>();
            ASSERT_NE(boss, nullptr);
            normal = boss->normalViewColor, attack = boss->attackViewColor;
        }
        for (const nk::Color& c : {normal, attack}) {
            EXPECT_GT(c.a, 0.3f) << "visible";
            EXPECT_LT(c.a, 0.8f) << "the floor shows through";
        }
        EXPECT_TRUE(normal.r > 0.8f && normal.g > 0.6f && normal.b < 0.3f) << "yellow";
        EXPECT_TRUE(attack.r > 0.8f && attack.g < 0.3f && attack.b < 0.3f) << "red";
    }
}

TEST_F(CharacterContentTest, EveryStateOfEveryControllerPlaysAMotionTheRigHas) {
    int controllers = 0;
    // Walks the catalogue rather than a fixed list, so a controller added to the content is
    // checked without a change here.
    for (const nk::AssetEntry& entry : assets->catalog().entries()) {
        if (entry.type != "animator") continue;
        SCOPED_TRACE(entry.key);
        auto controller = assets->LoadNow<nk::AnimatorController>(entry.key);
        ASSERT_NE(controller, nullptr);
        ++controllers;
        for (const nk::AnimatorState& state : controller->states())
            EXPECT_TRUE(MotionFromName(state.motion)) << state.name << ": " << state.motion;
    }
    // Keeps the test from passing on an empty catalogue. Four is the number of different
    // controllers named in kCharacters.
    EXPECT_GE(controllers, 4);
}

struct Action {
    enum Kind { Trigger, Int, Bool } kind;
    const char* param;
    // The integer to set, or for a Bool any non-zero number for true. A Trigger ignores it.
    int value = 0;
};
// One write of parameters, the time to let it act, and the state and motion expected afterwards.
struct Step {
    std::vector<Action> actions;  // all in the same frame
    float seconds;
    const char* state;
    CharacterMotion motion;
    // A state the character's own behaviour leaves again at once here (no player to fight,
    // no mesh to walk): it must be reached during the step rather than held at its end.
    bool passing = false;
};
struct Script {
    const char* character;
    std::vector<Step> steps;
};

using A = Action;
using M = CharacterMotion;

// The steps of a script build on each other, because integers and bools keep their value until a
// later step changes them. For Player_01, runType is 2 when beAttack0 fires, so the empty step
// after it expects KillerRun again. For Enemy_Normal, isRun is still 1 from the beNormal step, so
// surviving a hit leads back to Move. The death steps are followed by further triggers for these
// two, to show that death is not left.
const std::vector<Script>& Scripts() {
    static const std::vector<Script> scripts = {
        {"Player_01",
         {{{{A::Int, "runType", 1}}, 0.1f, "Run", M::Run},
          {{{A::Int, "runType", 3}}, 0.1f, "Sneak", M::Sneak},
          {{{A::Int, "runType", 2}}, 0.1f, "KillerRun", M::KillerRun},
          {{{A::Trigger, "beAttack0"}}, 0.1f, "Attack0", M::Attack0},
          {{}, 0.6f, "KillerRun", M::KillerRun},
          {{{A::Int, "runType", 0}}, 0.1f, "Idle", M::Idle},
          {{{A::Trigger, "beAttack1"}}, 0.1f, "Attack1", M::Attack1},
          {{{A::Trigger, "beDeath"}}, 0.1f, "Death", M::Death1},
          {{{A::Int, "runType", 1}, {A::Trigger, "beAttack0"}}, 0.5f, "Death", M::Death1}}},
        {"Enemy_Normal",
         {{{{A::Bool, "isRun", 1}}, 0.1f, "Move", M::Walk},
          // Arriving and seeing the player in one frame: the shot wins.
          {{{A::Bool, "isRun", 0}, {A::Trigger, "beAttack"}}, 0.1f, "Attack", M::Shoot},
          {{{A::Trigger, "beTrace"}}, 0.1f, "Trace", M::Walk},
          {{{A::Trigger, "beSearch"}}, 0.1f, "Search", M::Search},
          {{{A::Bool, "isRun", 1}, {A::Trigger, "beNormal"}}, 0.1f, "Move", M::Walk},
          {{{A::Trigger, "beAlert"}}, 0.1f, "Alert", M::Alert},
          {{{A::Trigger, "beTrace"}}, 0.1f, "Trace", M::Walk},
          {{{A::Trigger, "beHurt"}}, 0.1f, "Hurt", M::Hurt},
          {{}, 0.5f, "Move", M::Walk},  // survived: back to the patrol
          {{{A::Trigger, "beHurt"}}, 0.1f, "Hurt", M::Hurt},
          {{{A::Int, "deathType", 2}}, 0.1f, "Death2", M::Death2},
          {{{A::Trigger, "beHurt"}}, 0.1f, "Death2", M::Death2}}},
        {"Enemy_Boss",
         {{{{A::Trigger, "beAttack"}}, 0.1f, "Attack", M::Shoot, true},
          {{{A::Trigger, "beIdle"}}, 0.1f, "Idle", M::Idle},
          {{}, 5, "Move", M::Walk, true},  // the boss sets off along its route by itself
          {{{A::Trigger, "beIdle"}}, 0.1f, "Idle", M::Idle},
          {{{A::Trigger, "beHurt"}}, 0.1f, "Hurt", M::Hurt},
          {{{A::Int, "deathType", 1}}, 0.1f, "Death1", M::Death1}}},
        {"Enemy_Reward",
         {{{{A::Trigger, "beHurt"}}, 0.1f, "Hurt", M::Hurt},
          {{}, 0.5f, "Run", M::Run},
          {{{A::Trigger, "beHurt"}}, 0.1f, "Hurt", M::Hurt},
          {{{A::Int, "deathType", 2}}, 0.1f, "Death2", M::Death2}}},
    };
    return scripts;
}

TEST_F(CharacterContentTest, ControllersFollowTheParametersGameplaySets) {
    // The script sets the parameters itself: the guard's own states, which would fire them
    // from what it sees, stand aside.
    for (const char* state :
         {"NormalEnemyIdleState", "NormalEnemyMoveState", "NormalEnemyAlertState",
          "NormalEnemyTraceState", "NormalEnemySearchState", "NormalEnemyAttackState",
          "NormalEnemyHurtState", "NormalEnemyDeathState"})
        nk::StateBehaviourRegistry::Register<nk::StateBehaviour>(state);
    // Only the guard's states were replaced above. The boss keeps its own behaviour, which is why
    // its script has passing steps.
    for (const Script& script : Scripts()) {
        SCOPED_TRACE(script.character);
        nk::LogCapture log;
        nk::GameObject* character = Spawn(script.character);
        ASSERT_NE(character, nullptr);
        nk::Animator* animator = character->GetComponent<nk::Animator>();
        CharacterRig* rig = character->GetComponent<CharacterRig>();
        // Lets the character settle in its first state before the first step writes a parameter.
        Run(0.1f);
        int n = 0;
        for (const Step& step : script.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            // Every write of a step is made before the next frame, so the controller has to choose
            // between them when several would apply at once.
            for (const Action& a : step.actions) {
                if (a.kind == Action::Trigger) animator->SetTrigger(a.param);
                if (a.kind == Action::Int) animator->SetInteger(a.param, a.value);
                if (a.kind == Action::Bool) animator->SetBool(a.param, a.value != 0);
            }
            if (step.passing) {
                bool reached = false;
                // Runs the full time even once the state was seen, so the next step starts at the
                // same moment either way. State and motion must match in the same frame to count.
                for (float t = 0; t < step.seconds; t += kDt) {
                    engine.Frame(kDt);
                    reached = reached || (animator->currentStateName() == step.state &&
                                          rig->motion() == step.motion);
                }
                EXPECT_TRUE(reached) << step.state;
                continue;
            }
            // Only the end of the step is checked, so a state passed through on the way is not
            // noticed.
            Run(step.seconds);
            EXPECT_EQ(animator->currentStateName(), step.state);
            EXPECT_EQ(rig->motion(), step.motion);
        }
        // Stricter than the build test, as even an Info line fails. The index is read only when
        // the check fails, and then there is at least one line.
        EXPECT_TRUE(log.Lines().empty()) << "every parameter exists: " << log.Lines()[0].text;
        // Gone before the next one arrives, or the player's knife would find the guard.
        assets->ReleaseInstance(character);
        engine.Frame(kDt);
    }
}

}  // namespace
