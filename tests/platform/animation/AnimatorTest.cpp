/*
 * Controllers parsed from JSON are run by real animators inside an Engine, and the hooks they fire
 * are compared with an expected sequence. SetUp registers the behaviours under the names the JSON
 * uses, Make attaches a controller to a new object, and Frames advances the engine and hands back
 * what was written. The behaviours reach the tests through one shared journal, so it has to be
 * emptied before each stretch of frames that is judged. Calls such as Play write to it outside of
 * Frames, and the tests that check this clear and read it directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorSystem.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

using namespace nk;

namespace {

// Behaviours are created from a registered name and hold no pointer to the test, so they write to
// this process-wide list. It outlives each fixture, which is why SetUp clears it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes "<state>.<hook>" for every callback it gets.
struct Recorder : StateBehaviour {
    // The name is read at the time of the call: on enter the animator already reports the new
    // state, on exit still the old one. A switch from Idle to Attack therefore reads "Idle.exit",
    // "Attack.enter".
    void OnStateEnter(Animator& a) override {
        Journal().push_back(a.currentStateName() + ".enter");
    }
    void OnStateUpdate(Animator& a) override {
        Journal().push_back(a.currentStateName() + ".update");
    }
    void OnStateExit(Animator& a) override { Journal().push_back(a.currentStateName() + ".exit"); }
};

// Writes the object's name on every update, to see the order animators run in.
struct NameRecorder : StateBehaviour {
    void OnStateUpdate(Animator& a) override { Journal().push_back(a.gameObject().name()); }
};

// Hands over to Idle the moment its state is entered.
struct Bouncer : StateBehaviour {
    // Play runs here while the animator is still going through the enter hooks of the state that
    // holds this behaviour, so the switch is nested inside another switch.
    void OnStateEnter(Animator& a) override { a.Play("Idle"); }
};

// Shaped like a guard's controller, small enough to read.
constexpr const char* kGuard = R"({
  "defaultState": "Idle",
  "parameters": [
    {"name": "beAttack", "type": "trigger"},
    {"name": "beAlert", "type": "trigger"},
    {"name": "beHurt", "type": "trigger"},
    {"name": "isRun", "type": "bool"},
    {"name": "deathType", "type": "int"}
  ],
  "states": [
    {"name": "Idle", "behaviours": ["Recorder"]},
    {"name": "Move", "behaviours": ["Recorder"]},
    {"name": "Attack", "behaviours": ["Recorder"]},
    {"name": "Alert", "behaviours": ["Recorder"]},
    {"name": "Hurt", "length": 0.5, "behaviours": ["Recorder"]},
    {"name": "Death", "behaviours": ["Recorder"]}
  ],
  "transitions": [
    {"from": "Idle", "to": "Move", "conditions": [{"param": "isRun", "is": true}]},
    {"from": "Move", "to": "Idle", "conditions": [{"param": "isRun", "is": false}]},
    {"from": "Idle", "to": "Attack", "conditions": [{"param": "beAttack"}]},
    {"from": "Move", "to": "Attack", "conditions": [{"param": "beAttack"}]},
    {"from": "Attack", "to": "Alert", "conditions": [{"param": "beAlert"}]},
    {"from": "*", "to": "Hurt", "canTransitionToSelf": SELF,
     "conditions": [{"param": "beHurt"}, {"param": "deathType", "equals": 0}]},
    {"from": "Hurt", "to": "Death", "conditions": [{"param": "deathType", "greater": 0}]},
    {"from": "Hurt", "to": "Idle", "exitTime": 1}
  ]
})";

// The guard text is not valid JSON until its SELF marker is replaced by a boolean. The search is
// case-sensitive, so it passes over "canTransitionToSelf" and hits the marker itself.
std::shared_ptr<const AnimatorController> GuardController(bool canTransitionToSelf = false) {
    std::string text = kGuard;
    text.replace(text.find("SELF"), 4, canTransitionToSelf ? "true" : "false");
    auto c = AnimatorController::Parse(text, "Guard");
    // A fatal assertion needs a function returning void, so a parse failure is recorded here and
    // the null pointer still goes back to the caller.
    EXPECT_NE(c, nullptr);
    return c;
}

using Log = std::vector<std::string>;

class AnimatorTest : public ::testing::Test {
protected:
    // The names must be registered before a controller that lists them is given to an animator, as
    // an unknown name is logged and its behaviour left out.
    void SetUp() override {
        Journal().clear();
        StateBehaviourRegistry::Register<Recorder>("Recorder");
        StateBehaviourRegistry::Register<NameRecorder>("NameRecorder");
        StateBehaviourRegistry::Register<Bouncer>("Bouncer");
    }

    // The object belongs to the engine's scene, so the returned pointer is good only until that
    // object is destroyed or the fixture ends.
    Animator* Make(const char* name, std::shared_ptr<const AnimatorController> c) {
        Animator* a = engine.scene().CreateObject(name)->AddComponent<Animator>();
        a->SetController(std::move(c));
        return a;
    }
    // Runs `n` frames and returns what the behaviours wrote meanwhile.
    Log Frames(int n, float dt = 0.125f) {
        // Clearing first drops whatever was written between two calls, for example by Play or
        // SetActive. The result is a copy, so the next clear does not touch it. The default step
        // of 0.125 is exact in binary, which keeps sums of steps exact too.
        Journal().clear();
        for (int i = 0; i < n; ++i) engine.Frame(dt);
        return Journal();
    }

    Engine engine;
};

TEST_F(AnimatorTest, EntersTheDefaultStateOnTheFirstUpdateThenUpdatesItEveryFrame) {
    // Setting the controller does not enter a state. The first frame does both: it enters Idle and
    // updates it, so two entries come from one frame.
    Animator* a = Make("Guard", GuardController());
    EXPECT_EQ(a->currentStateName(), "") << "nothing runs before the first animator update";
    EXPECT_EQ(Frames(1), (Log{"Idle.enter", "Idle.update"}));
    EXPECT_EQ(Frames(2), (Log{"Idle.update", "Idle.update"}));
}

TEST_F(AnimatorTest, ATransitionConsumesItsTriggerWhileUnusedTriggersStaySet) {
    Animator* a = Make("Guard", GuardController());
    Frames(1);
    a->SetTrigger("beAttack");
    a->SetTrigger("beAlert");  // Idle has no use for it
    // Idle leaves through beAttack alone. The new state is updated in the same frame it is
    // entered, and beAlert is not looked at again until the next frame, although Attack listens to
    // it.
    EXPECT_EQ(Frames(1), (Log{"Idle.exit", "Attack.enter", "Attack.update"}));
    EXPECT_FALSE(a->GetTrigger("beAttack"));
    EXPECT_TRUE(a->GetTrigger("beAlert"));
    // The stale trigger is still there for the first state that listens to it.
    EXPECT_EQ(Frames(1), (Log{"Attack.exit", "Alert.enter", "Alert.update"}));
    EXPECT_FALSE(a->GetTrigger("beAlert"));
    // With beAlert used up and beHurt never set, no transition out of Alert holds.
    EXPECT_EQ(Frames(1), (Log{"Alert.update"}));
}

TEST_F(AnimatorTest, TakesAtMostOneTransitionPerUpdateWithExitBeforeEnter) {
    Animator* a = Make("Guard", GuardController());
    Frames(1);
    // Idle -> Move and Idle -> Attack both hold; so will Move -> Attack after the first.
    a->SetBool("isRun", true);
    a->SetTrigger("beAttack");
    // Transitions are tried in the order the controller lists them, and Idle to Move stands before
    // Idle to Attack. Reordering the guard's transitions would change this result.
    EXPECT_EQ(Frames(1), (Log{"Idle.exit", "Move.enter", "Move.update"}));
    EXPECT_TRUE(a->GetTrigger("beAttack")) << "a transition not taken consumes nothing";
    // Move to Idle is listed earlier but needs isRun to be false, so the trigger left over from
    // the last frame decides.
    EXPECT_EQ(Frames(1), (Log{"Move.exit", "Attack.enter", "Attack.update"}));
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndSkipTheirOwnStateUnlessAllowed) {
    for (bool self : {false, true}) {
        SCOPED_TRACE(self ? "canTransitionToSelf" : "not to self");
        Animator* a = Make("Guard", GuardController(self));
        Frames(1);
        a->SetBool("isRun", true);
        a->SetTrigger("beHurt");
        // Idle to Move holds as well and is listed earlier, yet the "*" transition wins: any-state
        // transitions are tried before the state's own, wherever they stand in the list.
        EXPECT_EQ(Frames(1), (Log{"Idle.exit", "Hurt.enter", "Hurt.update"}));
        a->SetTrigger("beHurt");
        // Hurt is 0.5 s long and only 0.125 s pass here, a normalized time of 0.25, so its
        // exit-time transition to Idle cannot interfere. When the self transition is not allowed,
        // the trigger stays set because nothing took it.
        if (self) {
            EXPECT_EQ(Frames(1), (Log{"Hurt.exit", "Hurt.enter", "Hurt.update"}));
            EXPECT_FALSE(a->GetTrigger("beHurt"));
        } else {
            EXPECT_EQ(Frames(1), (Log{"Hurt.update"}));
            EXPECT_TRUE(a->GetTrigger("beHurt"));
        }
        // Both passes share one engine. An animator left over from the first would write into the
        // journal of the second.
        engine.scene().DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheMotionScaledByBothSpeeds) {
    Animator* a = Make("Guard", GuardController());
    // Each 0.125 s frame now moves the motion by 0.25 s, which is half of Hurt's 0.5 s. The frame
    // that enters the state does not advance it, so normalized time reads 0, then 0.5, and reaches
    // the exit time of 1 on the third frame.
    a->speed = 2;
    Frames(1);
    a->SetTrigger("beHurt");
    Frames(1);  // enters Hurt: 0.5 s long, played at twice the speed
    EXPECT_FLOAT_EQ(a->currentStateInfo().normalizedTime, 0);
    // Hurt sets no speed of its own, so the reported speed is the animator's 2.
    EXPECT_FLOAT_EQ(a->currentStateInfo().speed, 2);
    EXPECT_EQ(Frames(1), (Log{"Hurt.update"}));
    EXPECT_FLOAT_EQ(a->currentStateInfo().normalizedTime, 0.5f);
    EXPECT_EQ(Frames(1), (Log{"Hurt.exit", "Idle.enter", "Idle.update"}));
}

TEST_F(AnimatorTest, ConditionsOnIntegersAndBoolsPickTheExit) {
    Animator* a = Make("Guard", GuardController());
    Frames(1);
    // The transition into Hurt also asks for deathType 0, which holds because an integer parameter
    // starts at 0 when the controller gives no default.
    a->SetTrigger("beHurt");
    Frames(1);
    a->SetInteger("deathType", 2);
    a->SetTrigger("beHurt");  // the any-state transition requires deathType 0
    // One frame into Hurt the exit time is not reached, so the condition deathType greater than 0
    // is what picks Death over Idle.
    EXPECT_EQ(Frames(1), (Log{"Hurt.exit", "Death.enter", "Death.update"}));
    EXPECT_EQ(a->GetInteger("deathType"), 2);
    // beHurt was not consumed and is still set during these frames. Death is not the target of the
    // any-state transition, so only deathType being 2 keeps the guard from going back to Hurt.
    EXPECT_EQ(Frames(10), Log(10, "Death.update")) << "no way out of Death";
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndRestartsTheCurrentState) {
    Animator* a = Make("Guard", GuardController());
    Frames(2);
    Journal().clear();
    a->Play("Attack");
    // No frame runs between the call and the check, so both hooks have to fire inside Play. The
    // update hook is left to the next frame.
    EXPECT_EQ(Journal(), (Log{"Idle.exit", "Attack.enter"}));
    EXPECT_EQ(a->currentStateName(), "Attack");
    Frames(1);
    Journal().clear();
    // Playing the state that is already current is not ignored: it is exited, entered again and
    // set back to time 0.
    a->Play("Attack");
    EXPECT_EQ(Journal(), (Log{"Attack.exit", "Attack.enter"}));
    EXPECT_FLOAT_EQ(a->currentStateInfo().normalizedTime, 0);

    LogCapture log;
    Journal().clear();
    // An unknown name must be found out before anything is exited. No hook fires, the current
    // state stays, and the name ends up in the log.
    a->Play("Nowhere");
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(a->currentStateName(), "Attack");
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(AnimatorTest, ABehaviourThatPlaysAnotherStateFromItsEnterHookHandsOverCleanly) {
    // Alert places the bouncing behaviour between two recorders, so one enter hook runs before the
    // nested switch and one would have to run after it.
    auto c = AnimatorController::Parse(R"({
      "parameters": [{"name": "go", "type": "trigger"}],
      "states": [{"name": "Idle", "behaviours": ["Recorder"]},
                 {"name": "Alert", "behaviours": ["Recorder", "Bouncer", "Recorder"]}],
      "transitions": [{"from": "Idle", "to": "Alert", "conditions": [{"param": "go"}]}]})");
    Animator* a = Make("Guard", c);
    Frames(1);
    a->SetTrigger("go");
    // The second recorder of Alert never hears the enter it was overtaken in.
    EXPECT_EQ(Frames(1), (Log{"Idle.exit", "Alert.enter", "Alert.exit", "Alert.exit", "Idle.enter",
                              "Idle.update"}));
}

TEST_F(AnimatorTest, DeactivationForgetsTheStateAndTheParameters) {
    Animator* a = Make("Guard", GuardController());
    Frames(1);
    a->SetBool("isRun", true);
    // Move does not listen to beAlert, so the trigger is still set when the object is switched off
    // and there is something to forget.
    a->SetTrigger("beAlert");
    Frames(1);
    ASSERT_EQ(a->currentStateName(), "Move");
    a->gameObject().SetActive(false);
    EXPECT_TRUE(Frames(3).empty()) << "inactive objects do not animate";
    a->gameObject().SetActive(true);
    // The animator starts again from the default state and does not resume Move. Frames clears the
    // journal first, so anything written by SetActive itself would not show up here.
    EXPECT_EQ(Frames(1), (Log{"Idle.enter", "Idle.update"}));
    EXPECT_FALSE(a->GetBool("isRun"));
    EXPECT_FALSE(a->GetTrigger("beAlert"));
}

TEST_F(AnimatorTest, UnknownNamesAreReportedOnceAndOtherwiseIgnored) {
    LogCapture log;
    auto c = AnimatorController::Parse(R"({
      "parameters": [{"name": "go", "type": "trigger"}],
      "states": [{"name": "Idle", "behaviours": ["NoSuchBehaviourClass", "Recorder"]}]})");
    // Two animators share this controller, which lets the count below tell one report per name
    // from one report per animator. The unknown behaviour is skipped and the Recorder beside it
    // still runs.
    Animator* a = Make("A", c);
    Make("B", c);
    EXPECT_EQ(Frames(1), (Log{"Idle.enter", "Idle.update", "Idle.enter", "Idle.update"}));
    EXPECT_EQ(log.Count("NoSuchBehaviourClass"), 1) << "once, not per animator";

    a->SetTrigger("missing");
    a->SetTrigger("missing");
    // The wrong-typed write must not set the trigger, and the wrong-typed read that follows gives
    // false. Together they leave a single log line about 'go'.
    a->SetBool("go", true);  // a trigger is not a bool
    EXPECT_FALSE(a->GetBool("go"));
    EXPECT_EQ(log.Count("'missing'"), 1);
    EXPECT_EQ(log.Count("'go'"), 1);
    EXPECT_FALSE(a->GetTrigger("go"));
}

TEST_F(AnimatorTest, AnimatorsRunInCreationOrderAndSurviveChangesDuringTheStep) {
    auto c = AnimatorController::Parse(
        R"({"states": [{"name": "Idle", "behaviours": ["NameRecorder"]}]})");
    GameObject* first = engine.scene().CreateObject("First");
    first->SetActive(false);
    first->AddComponent<Animator>()->SetController(c);  // created first, registered last
    Make("Second", c);
    first->SetActive(true);
    // Activation put First behind Second, yet First runs first: the order follows the creation of
    // the objects, not the moment their animators became active.
    EXPECT_EQ(Frames(1), (Log{"First", "Second"}));

    // A behaviour that spawns one animated object and destroys a later one mid-step.
    struct Spawner : StateBehaviour {
        std::shared_ptr<const AnimatorController> controller;
        bool done = false;
        void OnStateUpdate(Animator& a) override {
            // The update hook runs on every frame, but the scene may be changed only once: a
            // second run would look for an object that is gone and spawn another.
            if (done) return;
            done = true;
            Scene& scene = a.gameObject().scene();
            // Doomed comes later in the order of the step now running, so the system must drop it
            // from that pass and not call into a destroyed animator.
            scene.DestroyImmediate(scene.Find("Doomed"));
            scene.CreateObject("Spawned")->AddComponent<Animator>()->SetController(controller);
        }
    };
    StateBehaviourRegistry::Register<Spawner>("Spawner");
    auto spawning = AnimatorController::Parse(
        R"({"states": [{"name": "Idle", "behaviours": ["Spawner", "NameRecorder"]}]})");
    // GetBehaviour is used before any frame has run, so the behaviour objects exist as soon as the
    // controller is set. The controller to spawn with has to be handed over now, before the first
    // update needs it.
    Make("Spawner", spawning)->GetBehaviour<Spawner>()->controller = c;
    Make("Doomed", c);
    // Doomed is gone before its turn, and Spawned joins only on the next frame. The spawning
    // object still writes its own name, since its NameRecorder runs after the Spawner in the same
    // state.
    EXPECT_EQ(Frames(1), (Log{"First", "Second", "Spawner"}));
    EXPECT_EQ(Frames(1), (Log{"First", "Second", "Spawner", "Spawned"}));
    // Five animators were made and Doomed left, so the system must also have given up its entry.
    EXPECT_EQ(engine.Find<AnimatorSystem>()->animatorCount(), 4u);
}

}  // namespace
