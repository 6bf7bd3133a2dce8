#pragma once
// A list of callbacks that a widget calls when something happens (a click, a new value).

#include <functional>
#include <utility>
#include <vector>

namespace nk {

template <class... Args>
class Signal {
public:
    void AddListener(std::function<void(Args...)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // A listener added during the call runs from the next one.
    void Invoke(Args... args) const {
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n && i < listeners_.size(); ++i) listeners_[i](args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace nk
