#include "core/Schedules.h"

#include <algorithm>

#include "core/SingleInstance.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace Core {

Schedules* Schedules::Instance = nullptr;

void Schedules::OnCreate() {
    registered_ = ClaimSingleInstance(this, Instance);
}

void Schedules::OnDestroy() {
    if (registered_ && Instance == this) Instance = nullptr;
}

std::shared_ptr<Timer> Schedules::AddTimer(float delay, std::function<void()> callback) {
    auto timer = std::make_shared<Timer>();
    timer->Init(delay, std::move(callback));
    if (Instance) {
        Instance->timerList_.push_back(timer);
    } else {
        nk::Log::Error("AddTimer: there is no Schedules in the scene, the timer will not fire");
    }
    return timer;
}

void Schedules::CancelTimer(std::shared_ptr<Timer>& timer) {
    if (timer && !timer->Cached() && Instance) Instance->Remove(timer);
    timer.reset();
}

void Schedules::Remove(const std::shared_ptr<Timer>& timer) {
    auto it = std::find(timerList_.begin(), timerList_.end(), timer);
    if (it == timerList_.end()) return;
    // During a tick the walk indexes the list, so a cancelled slot is only emptied here
    // and closed up once the walk is over.
    if (ticking_)
        it->reset();
    else
        timerList_.erase(it);
}

void Schedules::Compact() {
    std::erase(timerList_, nullptr);
}

void Schedules::Update() {
    struct TickScope {
        Schedules& s;
        ~TickScope() {
            s.ticking_ = false;
            s.Compact();
        }
    };
    ticking_ = true;
    TickScope scope{*this};
    // Newest first. Timers that callbacks add land behind the starting end and wait for the
    // next tick.
    for (size_t i = timerList_.size(); i-- > 0;) {
        if (!timerList_[i]) continue;
        if (timerList_[i]->IsActive()) {
            // A callback may cancel its own timer; this keeps the record alive meanwhile.
            std::shared_ptr<Timer> timer = timerList_[i];
            timer->Execute();
        } else {
            timerList_[i].reset();
        }
    }
}

}  // namespace Core
