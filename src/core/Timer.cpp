#include "core/Timer.h"

#include "platform/engine/Engine.h"

namespace Core {

std::shared_ptr<Timer> Timer::Init(float delay, std::function<void()> callback) {
    func = std::move(callback);
    endTime = nk::Engine::Instance().clock().time() + delay;
    return shared_from_this();
}

std::shared_ptr<Timer> Timer::SetArgCallBack(std::function<void(const std::any&)> callback,
                                             std::any argument) {
    argFunc = std::move(callback);
    arg = std::move(argument);
    return shared_from_this();
}

std::shared_ptr<Timer> Timer::SetLoop(int loops, float seconds) {
    interval = seconds;
    loop = loops <= 0 ? kEndless : loops;
    return shared_from_this();
}

std::shared_ptr<Timer> Timer::SetRunTime(float time) {
    endTime += time;
    return shared_from_this();
}

void Timer::Execute() {
    if (nk::Engine::Instance().clock().time() < endTime || loop <= 0) return;
    if (func) func();
    if (argFunc) argFunc(arg);
    --loop;
    // Measured from this frame, not from the old endTime: a late frame never makes a
    // repeating timer fire twice to catch up.
    endTime = nk::Engine::Instance().clock().time() + interval;
}

void Timer::OnRecyclele() {
    func = nullptr;
    argFunc = nullptr;
    loop = 1;
    interval = 0;
}

}  // namespace Core
