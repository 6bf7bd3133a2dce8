#pragma once
// The scheduler: once per frame it visits every scheduled timer and fires the due ones.
// One per process, kept across scene loads; a second one removes its own object.

#include <memory>
#include <vector>

#include "core/Timer.h"
#include "platform/scene/Component.h"

namespace Core {

class Schedules : public nk::Component {
public:
    static Schedules* Instance;
    static void ResetForTests() { Instance = nullptr; }

    // A timer firing `callback` once, `delay` seconds of game clock from now.
    static std::shared_ptr<Timer> AddTimer(float delay, std::function<void()> callback);
    // Unschedules the timer unless it was recycled (both callbacks cleared), and empties
    // the variable either way.
    static void CancelTimer(std::shared_ptr<Timer>& timer);

    // In the order added. While a tick runs, a timer cancelled during it reads as null
    // until the tick ends.
    const std::vector<std::shared_ptr<Timer>>& timerList() const { return timerList_; }

    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Remove(const std::shared_ptr<Timer>& timer);
    void Compact();

    std::vector<std::shared_ptr<Timer>> timerList_;
    bool ticking_ = false;
    bool registered_ = false;
};

}  // namespace Core
