#pragma once
// One scheduled callback on the scaled game clock: fires once `endTime` is reached, then
// every `interval` seconds while firings (`loop`) are left. Timers live in shared_ptrs so
// the scheduler's list and the caller that may cancel it can both hold one; the setters
// return that pointer, so `timer_ = Schedules::AddTimer(0, f)->SetLoop(-1, 0.2f);` reads
// as one statement.

#include <any>
#include <climits>
#include <functional>
#include <memory>

#include "core/IRecycleable.h"

namespace Core {

class Timer final : public IRecycleable, public std::enable_shared_from_this<Timer> {
public:
    std::function<void()> func;
    std::function<void(const std::any&)> argFunc;
    std::any arg;
    int loop = 1;
    float interval = 0;
    float endTime = 0;

    static constexpr int kEndless = INT_MAX;

    bool IsActive() const { return loop > 0; }
    // Both callbacks empty: a record reset for reuse, no longer anybody's timer.
    bool Cached() const { return !func && !argFunc; }

    // The setters return the shared_ptr that owns this timer, or null for a timer that no
    // shared_ptr owns (a plain record works all the same).
    //
    // Arms the timer anew: one firing `delay` seconds from now (SetLoop after it repeats).
    std::shared_ptr<Timer> Init(float delay, std::function<void()> callback);
    std::shared_ptr<Timer> SetArgCallBack(std::function<void(const std::any&)> callback,
                                          std::any argument);
    // A loop of 0 or less repeats without end.
    std::shared_ptr<Timer> SetLoop(int loops, float seconds);
    std::shared_ptr<Timer> SetRunTime(float time);
    // Fires if due. The callbacks may do anything to their own timer (recycle, re-arm,
    // cancel, change its loop): the firing is booked before they run, so what they do stands.
    void Execute();
    void OnRecyclele() override;

private:
    enum class Running { None, Func, ArgFunc };
    // A callback that replaces itself must not destroy the closure it is running in: the
    // running one is parked until the firing ends.
    void ParkFunc();
    void ParkArgFunc();

    Running running_ = Running::None;
    std::function<void()> parkedFunc_;
    std::function<void(const std::any&)> parkedArgFunc_;
    std::any parkedArg_;
};

}  // namespace Core
