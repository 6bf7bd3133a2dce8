#pragma once
// Runs an animator controller on its object: holds the parameter values, the current
// state and how far its motion has played, takes the controller's transitions and calls
// the behaviour states. The AnimatorSystem updates every enabled animator once a frame:
//   1. the current state's time advances by deltaTime × speed × the state's speed
//      (on the first update the default state is entered instead);
//   2. at most one transition is taken: the first candidate, in the controller's
//      priority order, whose exit time is reached and whose conditions all hold; the
//      triggers its conditions test are consumed (other triggers stay set), the old
//      state's behaviours get OnStateExit, then the new one's OnStateEnter;
//   3. the current state's behaviours get OnStateUpdate.
// Deactivating the object or disabling the animator forgets the state and puts the
// parameters back to their defaults, so a pooled object starts afresh when reused.
// Behaviour hooks run inside the update: they may Play, set parameters and Destroy
// objects, but must not DestroyImmediate their own animator's object.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/scene/Component.h"
#include "platform/templates/AssetRef.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class AnimatorSystem;
// What the visuals need to pose the current state. The views stay valid while the
// controller does.
struct AnimatorStateInfo {
    std::string_view name;
    std::string_view motion;
    float normalizedTime = 0;  // plays of the motion so far: 1.25 = a quarter into the second
    float length = 0;          // seconds of one play at speed 1
    float speed = 0;           // the state's speed × the animator's speed
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
public:
    // Set by the object template (or SetController); changing it rebinds at the next update.
    AssetRef<AnimatorController> controller;
    // Playback speed multiplier for every state.
    float speed = 1;

    Animator();
    ~Animator() override;

    void SetController(std::shared_ptr<const AnimatorController> c);

    // Parameters. A name the controller lacks, or of another kind, is logged once per
    // animator and otherwise ignored (getters answer false / 0).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Switches to the state at once: exit of the current state's behaviours, enter of the
    // new one's, time back to 0. Playing the current state restarts it.
    void Play(std::string_view stateName);
    bool HasState(std::string_view stateName) const;

    AnimatorStateInfo currentStateInfo() const;
    // "" before the first update.
    const std::string& currentStateName() const;

    // The first behaviour state of type T on any state of this animator.
    template <class T>
    T* GetBehaviour() const {
        for (const auto& b : behaviours_)
            if (T* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    uint64_t sequence() const { return sequence_; }
    static void Describe(FieldList<Animator>& fields);

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AnimatorSystem;
    void Advance(float dt);
    void Sync() const;
    void Bind(std::shared_ptr<const AnimatorController> c);
    void Forget();
    void TakeTransition();
    void SwitchTo(int state);
    // Calls `hook` on the state's behaviours; true when one of them switched state itself.
    bool RunBehaviours(int state, void (StateBehaviour::*hook)(Animator&), uint32_t generation);
    // Index of a parameter of that kind, or -1 after logging the mismatch once.
    int Lookup(std::string_view name, AnimatorParameterType type) const;
    void ReportOnce(const std::string& problem) const;

    std::shared_ptr<const AnimatorController> bound_;
    std::vector<int> values_;
    std::vector<std::unique_ptr<StateBehaviour>> behaviours_;
    std::vector<uint32_t> behaviourStart_;  // per state, plus one end entry
    int current_ = -1;
    int exiting_ = -1;
    float stateTime_ = 0;
    uint32_t generation_ = 0;  // bumped by every switch, so hooks can tell they were overtaken
    int hookDepth_ = 0;
    uint64_t sequence_;
    AnimatorSystem* system_ = nullptr;
    mutable std::vector<std::string> reported_;
};

}  // namespace nk
