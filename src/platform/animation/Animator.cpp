/*
 * Plays a shared, read-only controller with state of its own: parameter values, current state,
 * time and behaviour objects. Advance drives a frame through Sync, TakeTransition and
 * RunBehaviours, while Play enters SwitchTo directly. Since hooks may call back into the animator,
 * two counters guard re-entry: generation_ tells a running hook loop that the state changed under
 * it, and hookDepth_ puts off rebinding, which would destroy the behaviours being run.
 */
#include "platform/animation/Animator.h"

#include <algorithm>

#include "platform/animation/AnimatorSystem.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void Animator::Describe(FieldList<Animator>& f) {
    f.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}

Animator::Animator() : sequence_(AnimatorSystem::NextSequence()) {}

Animator::~Animator() {
    if (system_) system_->Remove(*this);
}

void Animator::OnCreate() {
    Sync();
    system_ = &Engine::Instance().Use<AnimatorSystem>();
    system_->Add(*this);
}

void Animator::OnDisable() {
    Forget();
}

void Animator::OnDestroy() {
    if (system_) system_->Remove(*this);
    // Cleared so that the destructor does not remove the animator a second time; the destructor's
    // own call covers an animator that never got OnDestroy.
    system_ = nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    if (c == controller.asset && c == bound_) return;
    controller.asset = std::move(c);
    // Inside a behaviour hook the old behaviours are still running: rebind at the next update.
    if (hookDepth_ == 0) Bind(controller.asset);
}

// Replaces everything that depends on the controller. It destroys the behaviour objects without
// calling OnStateExit, so it must not run while a hook is on the stack; both callers test
// hookDepth_ first.
void Animator::Bind(std::shared_ptr<const AnimatorController> c) {
    bound_ = std::move(c);
    behaviours_.clear();
    behaviourStart_.clear();
    values_.clear();
    current_ = -1;
    ++generation_;
    if (!bound_) return;
    for (const AnimatorState& state : bound_->states()) {
        // Behaviours of all states lie in one array, and each state records where its own begin.
        // States with 2, 0 and 1 behaviours give starts 0, 2, 2 and the end entry 3. Taking the
        // array's size, not the count of names, keeps this right when a class name yields no
        // object and is skipped.
        behaviourStart_.push_back(static_cast<uint32_t>(behaviours_.size()));
        for (const std::string& className : state.behaviours)
            if (auto b = StateBehaviourRegistry::Create(className))
                behaviours_.push_back(std::move(b));
    }
    behaviourStart_.push_back(static_cast<uint32_t>(behaviours_.size()));
    Forget();
}

// Drops the state without running exit hooks. The raised generation also stops a hook loop in
// progress, for instance when a hook disables its own animator.
void Animator::Forget() {
    current_ = -1;
    stateTime_ = 0;
    ++generation_;
    if (!bound_) return;
    const auto& params = bound_->parameters();
    values_.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) values_[i] = params[i].defaultValue;
}

// Const because getters need it too: even HasState may rebind and so reset the parameters. While a
// hook runs, the old controller stays in use.
void Animator::Sync() const {
    // Parameters may be set by a sibling component's hooks before this one's OnCreate.
    if (controller.asset != bound_ && hookDepth_ == 0)
        const_cast<Animator*>(this)->Bind(controller.asset);
}

void Animator::Advance(float dt) {
    Sync();
    if (!bound_) return;
    if (current_ < 0) {
        // The default state starts at time 0 with no time added this frame, but a transition can
        // already leave it in the same update.
        SwitchTo(bound_->defaultState());
    } else {
        stateTime_ += dt * speed * bound_->states()[current_].speed;
    }
    // Tested again before each step because a hook may have disabled the animator and set current_
    // to -1.
    if (current_ >= 0) TakeTransition();
    if (current_ >= 0) RunBehaviours(current_, &StateBehaviour::OnStateUpdate, generation_);
}

void Animator::TakeTransition() {
    const AnimatorState& state = bound_->states()[current_];
    const auto& transitions = bound_->transitions();
    const auto& params = bound_->parameters();
    // Counts whole plays and does not wrap: 3 seconds into a state of length 2 is 1.5, so an exit
    // time of 0.75 stays reached during later plays. The controller reader guarantees a positive
    // length.
    float normalized = stateTime_ / state.length;
    for (int index : state.candidates) {
        const AnimatorTransition& t = transitions[index];
        if (t.from == AnimatorTransition::kAnyState && t.to == current_ && !t.canTransitionToSelf)
            continue;
        if (t.hasExitTime && normalized < t.exitTime) continue;
        bool holds = std::all_of(
            t.conditions.begin(), t.conditions.end(),
            [this](const AnimatorCondition& c) { return c.Holds(values_[c.parameter]); });
        if (!holds) continue;
        // Consumed before the switch, so a trigger that an exit or enter hook sets again survives
        // for a later update.
        for (const AnimatorCondition& c : t.conditions)
            if (params[c.parameter].type == AnimatorParameterType::Trigger)
                values_[c.parameter] = 0;
        SwitchTo(t.to);
        return;
    }
}

// Suppose A is being left for C and A's exit hook plays B. The inner call sees old == exiting_,
// skips A's exit and enters B; back in the outer call the generation no longer matches, so C is
// never entered.
void Animator::SwitchTo(int state) {
    uint32_t generation = ++generation_;
    int old = current_;
    // A hook of the state being left may itself Play another state: that one wins, and
    // the state being left is not exited twice.
    if (old >= 0 && old != exiting_) {
        int outer = exiting_;
        exiting_ = old;
        bool overtaken = RunBehaviours(old, &StateBehaviour::OnStateExit, generation);
        // Restored rather than set to -1, because exits can nest: B's enter hook may play yet
        // another state while A's exit is still running.
        exiting_ = outer;
        if (overtaken) return;
    }
    current_ = state;
    // Reset before the enter hooks, so they see the new state at time 0.
    stateTime_ = 0;
    RunBehaviours(state, &StateBehaviour::OnStateEnter, generation);
}

bool Animator::RunBehaviours(int state, void (StateBehaviour::*hook)(Animator&),
                             uint32_t generation) {
    ++hookDepth_;
    bool overtaken = false;
    // The bounds come from the bound controller's states, so `state` must not be -1. After a
    // switch the remaining behaviours of this state are skipped.
    for (uint32_t i = behaviourStart_[state]; i < behaviourStart_[state + 1]; ++i) {
        (behaviours_[i].get()->*hook)(*this);
        if (generation_ != generation) {
            overtaken = true;
            break;
        }
    }
    --hookDepth_;
    return overtaken;
}

void Animator::Play(std::string_view stateName) {
    Sync();
    if (!bound_) {
        ReportOnce("has no controller to play '" + std::string(stateName) + "' on");
        return;
    }
    int state = bound_->FindState(stateName);
    if (state < 0) {
        ReportOnce("has no state '" + std::string(stateName) + "'");
        return;
    }
    // Played before the first update, this state takes the place of the default one, which Advance
    // enters only when there is no current state.
    SwitchTo(state);
}

bool Animator::HasState(std::string_view stateName) const {
    Sync();
    return bound_ && bound_->FindState(stateName) >= 0;
}

// Does not Sync, so a newly assigned `controller` shows up here only after something else has
// bound it.
AnimatorStateInfo Animator::currentStateInfo() const {
    AnimatorStateInfo info;
    if (!bound_ || current_ < 0) return info;
    const AnimatorState& s = bound_->states()[current_];
    info.name = s.name;
    info.motion = s.motion;
    info.length = s.length;
    info.normalizedTime = stateTime_ / s.length;
    info.speed = s.speed * speed;
    return info;
}

const std::string& Animator::currentStateName() const {
    static const std::string kNone;
    return bound_ && current_ >= 0 ? bound_->states()[current_].name : kNone;
}

// The index returned is valid in values_ as well, since Forget sizes that array to the
// controller's parameter list.
int Animator::Lookup(std::string_view name, AnimatorParameterType type) const {
    Sync();
    if (!bound_) {
        ReportOnce("has no controller; parameter '" + std::string(name) + "' is ignored");
        return -1;
    }
    int index = bound_->FindParameter(name);
    if (index < 0) {
        ReportOnce("has no parameter '" + std::string(name) + "'");
        return -1;
    }
    if (bound_->parameters()[index].type != type) {
        ReportOnce("parameter '" + std::string(name) + "' is of another kind");
        return -1;
    }
    return index;
}

// The message text itself is the key, so a call repeated every frame logs once. The list outlives
// a change of controller: the same problem on the next controller stays silent.
void Animator::ReportOnce(const std::string& problem) const {
    if (std::find(reported_.begin(), reported_.end(), problem) != reported_.end()) return;
    reported_.push_back(problem);
    Log::Error("Animator on '" + gameObject().name() + "' " + problem);
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = Lookup(name, AnimatorParameterType::Trigger); i >= 0) values_[i] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = Lookup(name, AnimatorParameterType::Trigger); i >= 0) values_[i] = 0;
}

bool Animator::GetTrigger(std::string_view name) const {
    int i = Lookup(name, AnimatorParameterType::Trigger);
    return i >= 0 && values_[i] != 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Lookup(name, AnimatorParameterType::Bool); i >= 0) values_[i] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    int i = Lookup(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[i] != 0;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Lookup(name, AnimatorParameterType::Int); i >= 0) values_[i] = value;
}

int Animator::GetInteger(std::string_view name) const {
    int i = Lookup(name, AnimatorParameterType::Int);
    return i >= 0 ? values_[i] : 0;
}

bool Animator::HasParameter(std::string_view name) const {
    Sync();
    return bound_ && bound_->FindParameter(name) >= 0;
}

}  // namespace nk
