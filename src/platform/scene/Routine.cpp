/*
 * Drives coroutines and delayed calls, one pass per Step. Starting a routine puts its coroutine
 * handle into a shared state, lists that state and resumes it at once; at a co_await the awaiter
 * records in the state what to wait for, and Step asks Ready before resuming. The state outlives
 * the coroutine frame, so handles and waiting parents can still read done afterwards. Stops and
 * cancellations mark entries, and Step erases the marked ones after its loops.
 */
#include "platform/scene/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/log/Log.h"
#include "platform/time/Clock.h"

namespace nk {

// Once this returns, the coroutine moves to its final suspend point, so Resume sees done() and
// destroys the frame as after a normal end.
void detail::RoutinePromise::unhandled_exception() {
    // A failing routine ends alone; the frame goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed");
    }
}

using detail::RoutineState;

static RoutineState& StateOf(Routine::Handle h) {
    return *h.promise().state;
}

bool detail::RoutineAwaiter::await_ready() {
    // Only a suspended parent knows its runner, so the child starts in await_suspend.
    return !child;
}

void detail::RoutineAwaiter::await_suspend(RoutineCoroutine parent) {
    RoutineState& p = StateOf(parent);
    // The child runs to its first wait inside this call and is listed behind the parent. If it
    // ends during a later Step, the parent's turn has already passed, so the parent goes on one
    // Step later.
    childState = p.runner->Start(child, p.owner.get());
    child = nullptr;
    p.wait = RoutineState::Wait::Child;
    p.child = childState;
}

void detail::RoutineHandleAwaiter::await_suspend(RoutineCoroutine parent) {
    RoutineState& p = StateOf(parent);
    p.wait = RoutineState::Wait::Child;
    p.child = state;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineState& s = StateOf(h);
    s.wait = RoutineState::Wait::Frame;
    // Ready wants a higher count than this: a wait begun in frame 10 ends in frame 11 at the
    // earliest.
    s.frame = s.runner->clock().frameCount();
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineState& s = StateOf(h);
    s.wait = RoutineState::Wait::Until;
    s.until = s.runner->clock().time() + seconds;
}

RoutineHandle RoutineRunner::Start(Routine routine, Object* owner) {
    return RoutineHandle(Start(routine.Release(), owner));
}

std::shared_ptr<RoutineState> RoutineRunner::Start(Routine::Handle handle, Object* owner) {
    std::shared_ptr<RoutineState> state = handle.promise().state;
    state->handle = handle;
    state->owner = Ref<Object>(owner);
    state->runner = this;
    // Listed before its first run, so a StopAll from inside the routine body finds it.
    routines_.push_back(state);
    Resume(*state);
    return state;
}

void RoutineRunner::Resume(RoutineState& state) {
    // Cleared before resuming, because the body records its next wait while it runs.
    state.wait = RoutineState::Wait::None;
    state.child.reset();
    state.running = true;
    state.handle.resume();
    state.running = false;
    // The second test catches a Stop made while the body ran: the frame could not be destroyed
    // then, so it goes here.
    if (state.handle.done() || state.done) {
        state.done = true;
        state.handle.destroy();
        state.handle = nullptr;
    }
}

// A child that the routine was awaiting has its own entry and is not stopped with it.
void RoutineRunner::Stop(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->done) return;
    state->done = true;
    if (!state->running && state->handle) {
        state->handle.destroy();
        state->handle = nullptr;
    }
}

void RoutineRunner::StopAll(const Object* owner) {
    for (auto& s : routines_)
        if (s->owner.get() == owner) Stop(s);
}

bool RoutineRunner::Ready(const RoutineState& s) const {
    switch (s.wait) {
        case RoutineState::Wait::Frame:
            return clock_.frameCount() > s.frame;
        case RoutineState::Wait::Until:
            return clock_.time() >= s.until;
        case RoutineState::Wait::Child:
            // A stopped child counts as ended too, so its parent goes on.
            return !s.child || s.child->done;
        case RoutineState::Wait::None:
            return false;
    }
    return false;
}

void RoutineRunner::Invoke(Object* owner, std::string name, float delay, float repeat,
                           std::function<void()> call) {
    auto entry = std::make_unique<detail::InvokeEntry>();
    entry->owner = Ref<Object>(owner);
    entry->name = std::move(name);
    entry->due = clock_.time() + std::max(0.f, delay);
    entry->repeat = repeat;
    entry->call = std::move(call);
    invokes_.push_back(std::move(entry));
}

void RoutineRunner::CancelInvoke(const Object* owner, std::string_view name) {
    for (auto& e : invokes_)
        if (e->owner.get() == owner && (name.empty() || e->name == name)) e->cancelled = true;
}

bool RoutineRunner::IsInvoking(const Object* owner, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const auto& e) {
        return !e->cancelled && e->owner.get() == owner && (name.empty() || e->name == name);
    });
}

void RoutineRunner::Step() {
    // Entries added while stepping are first looked at in the next frame.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        // The list may grow while a routine runs, but nothing leaves it before the loop
        // ends, so the state outlives this pointer.
        RoutineState* s = routines_[i].get();
        if (s->done) continue;
        if (!s->owner) {  // the owner was destroyed
            Stop(routines_[i]);
            continue;
        }
        if (Ready(*s)) Resume(*s);
    }
    std::erase_if(routines_, [](const auto& s) { return s->done; });

    // Counted after the routines ran, so a call they added with no delay fires in this Step; one
    // added by another call waits for the next.
    size_t invokeCount = invokes_.size();
    for (size_t i = 0; i < invokeCount; ++i) {
        detail::InvokeEntry& e = *invokes_[i];
        if (e.cancelled || !e.owner) {
            e.cancelled = true;
            continue;
        }
        if (clock_.time() < e.due) continue;
        if (e.repeat >= 0) {
            // Counted from now, not from the old due time: a call due at 5.0 with repeat 1 that
            // fires at 5.3 is next due at 6.3, and a long frame yields one call, not several.
            e.due = clock_.time() + e.repeat;
        } else {
            e.cancelled = true;
        }
        std::function<void()> call = e.call;  // the call may cancel (and so touch) the entry
        call();
    }
    std::erase_if(invokes_, [](const auto& e) { return e->cancelled; });
}

RoutineRunner::~RoutineRunner() {
    // After Release no Routine owns the suspended frames, so they are destroyed here.
    for (auto& s : routines_) Stop(s);
}

}  // namespace nk
