#include "core/Timer.h"

#include "platform/engine/Engine.h"

namespace Core {

std::shared_ptr<Timer> Timer::Init(float delay, std::function<void()> callback) {
    ParkFunc();
    func = std::move(callback);
    loop = 1;
    endTime = nk::Engine::Instance().clock().time() + delay;
    return weak_from_this().lock();
}

std::shared_ptr<Timer> Timer::SetArgCallBack(std::function<void(const std::any&)> callback,
                                             std::any argument) {
    ParkArgFunc();
    argFunc = std::move(callback);
    arg = std::move(argument);
    return weak_from_this().lock();
}

std::shared_ptr<Timer> Timer::SetLoop(int loops, float seconds) {
    interval = seconds;
    loop = loops <= 0 ? kEndless : loops;
    return weak_from_this().lock();
}

std::shared_ptr<Timer> Timer::SetRunTime(float time) {
    endTime += time;
    return weak_from_this().lock();
}

void Timer::Execute() {
    const float now = nk::Engine::Instance().clock().time();
    if (now < endTime || loop <= 0) return;
    --loop;
    // Measured from this frame, not from the old endTime: a late frame never makes a
    // repeating timer fire twice to catch up.
    endTime = now + interval;
    running_ = Running::Func;
    if (func) func();
    running_ = Running::ArgFunc;
    if (argFunc) argFunc(arg);
    running_ = Running::None;
    parkedFunc_ = nullptr;
    parkedArgFunc_ = nullptr;
    parkedArg_.reset();
}

// Only the first replacement during a call can hit the running closure; later ones replace
// closures set during the call, which are not running.
void Timer::ParkFunc() {
    if (running_ == Running::Func && !parkedFunc_) parkedFunc_ = std::move(func);
}

void Timer::ParkArgFunc() {
    if (running_ == Running::ArgFunc && !parkedArgFunc_) {
        parkedArgFunc_ = std::move(argFunc);
        parkedArg_ = std::move(arg);
    }
}

void Timer::OnRecyclele() {
    ParkFunc();
    ParkArgFunc();
    func = nullptr;
    argFunc = nullptr;
    loop = 1;
    interval = 0;
}

}  // namespace Core
