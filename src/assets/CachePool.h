#pragma once
// A pool of plain (non-scene) objects: Get hands out the most recently returned one or
// makes a new one; ReturnObj resets it with OnRecyclele and keeps it for the next Get.

#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/IRecycleable.h"

namespace Core {

template <class T>
requires std::derived_from<T, IRecycleable> && std::default_initializable<T>
class CachePool {
public:
    using Creator = std::function<std::shared_ptr<T>()>;

    explicit CachePool(int initialSize = 0, Creator creator = nullptr)
        : creator(std::move(creator)) {
        if (initialSize > 0) stack.reserve(static_cast<size_t>(initialSize));
        for (int i = 0; i < initialSize; ++i) stack.push_back(Make());
    }

    std::shared_ptr<T> Get() {
        if (stack.empty()) return Make();
        std::shared_ptr<T> top = std::move(stack.back());
        stack.pop_back();
        return top;
    }

    // No bound and no check for an object returned twice: callers return once per Get.
    void ReturnObj(std::shared_ptr<T> obj) {
        if (!obj) return;
        obj->OnRecyclele();
        stack.push_back(std::move(obj));
    }

    size_t idleCount() const { return stack.size(); }

private:
    std::shared_ptr<T> Make() {
        if (creator) return creator();
        return std::make_shared<T>();
    }

    std::vector<std::shared_ptr<T>> stack;
    Creator creator;
};

}  // namespace Core
