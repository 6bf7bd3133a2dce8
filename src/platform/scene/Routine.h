#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning `Routine`
// that may `co_await NextFrame{}`, `co_await WaitSeconds{s}` (scaled game time), or
// `co_await` another routine (started on the spot, waited for until it ends).
// Starting a routine runs it synchronously up to its first wait.
//
//   nk::Routine Blink() { for (;;) { Toggle(); co_await nk::WaitSeconds{0.5f}; } }
//   nk::RoutineHandle blink = StartRoutine(Blink());  // in a component; ends with it
//   StopRoutine(blink);

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace nk {

class Clock;
class Routine;
class RoutineRunner;

// How routines suspend and resume; game code names only Routine, RoutineHandle and the
// waits below.
namespace detail {

struct RoutineState {
    enum class Wait { None, Frame, Until, Child };
    std::coroutine_handle<> handle;
    Wait wait = Wait::None;
    int64_t frame = 0;  // frame the routine suspended in, for Wait::Frame
    float until = 0;    // game time to resume at, for Wait::Until
    std::shared_ptr<RoutineState> child;
    Ref<Object> owner;
    RoutineRunner* runner = nullptr;
    bool running = false;  // inside resume(); a stop then only marks it
    bool done = false;
};

struct RoutinePromise {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

using RoutineCoroutine = std::coroutine_handle<RoutinePromise>;

// co_await routine: starts it under the same owner and waits until it has ended.
struct RoutineAwaiter {
    RoutineCoroutine child;
    std::shared_ptr<RoutineState> childState;
    bool await_ready();
    void await_suspend(RoutineCoroutine parent);
    void await_resume() {}
};

// co_await handle: waits until the routine has ended.
struct RoutineHandleAwaiter {
    std::shared_ptr<RoutineState> state;
    bool await_ready() const { return !state || state->done; }
    void await_suspend(RoutineCoroutine parent);
    void await_resume() {}
};

// Delayed named calls on a component.
struct InvokeEntry {
    Ref<Object> owner;
    std::string name;
    float due = 0;
    float repeat = -1;  // seconds between calls; negative for a single call
    std::function<void()> call;
    bool cancelled = false;
};

}  // namespace detail

class Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = detail::RoutineCoroutine;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to whoever runs it.
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

    detail::RoutineAwaiter operator co_await() && { return {Release(), nullptr}; }

private:
    friend detail::RoutinePromise;
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

inline Routine detail::RoutinePromise::get_return_object() {
    return Routine(RoutineCoroutine::from_promise(*this));
}

// Handle to a started routine: done() tells whether it has ended or been stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> state)
        : state_(std::move(state)) {}
    bool done() const { return !state_ || state_->done; }
    bool valid() const { return state_ != nullptr; }
    const std::shared_ptr<detail::RoutineState>& state() const { return state_; }

    detail::RoutineHandleAwaiter operator co_await() const { return {state_}; }

private:
    std::shared_ptr<detail::RoutineState> state_;
};

struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const { return seconds <= 0; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// Resumes routines and fires delayed calls once per frame, in the order they were started.
class RoutineRunner {
public:
    // Waits are measured on `clock`, which must outlive the runner.
    explicit RoutineRunner(const Clock& clock) : clock_(clock) {}
    const Clock& clock() const { return clock_; }

    RoutineHandle Start(Routine routine, Object* owner);
    // Starts an already released coroutine (used by co_await on a routine).
    std::shared_ptr<detail::RoutineState> Start(Routine::Handle handle, Object* owner);
    void Stop(const std::shared_ptr<detail::RoutineState>& state);
    void StopAll(const Object* owner);

    void Invoke(Object* owner, std::string name, float delay, float repeat,
                std::function<void()> call);
    void CancelInvoke(const Object* owner, std::string_view name);  // empty name: all of owner
    bool IsInvoking(const Object* owner, std::string_view name) const;

    void Step();
    size_t routineCount() const { return routines_.size(); }
    ~RoutineRunner();

private:
    void Resume(detail::RoutineState& state);
    bool Ready(const detail::RoutineState& state) const;
    const Clock& clock_;
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
    std::vector<std::unique_ptr<detail::InvokeEntry>> invokes_;
};

}  // namespace nk
