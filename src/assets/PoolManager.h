#pragma once
// Idle scene objects by pool name (the object's name without "(Clone)"), handed out again
// last-in-first-out instead of being instantiated anew. Owned by ResManager.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/GameObject.h"

namespace Core {

class PoolManager {
public:
    using Stack = std::vector<nk::Ref<nk::GameObject>>;

    explicit PoolManager(nk::Transform* root);

    // The stack for `name`, made and registered empty when there is none.
    Stack& CreatePool(const std::string& name);
    bool HasObject(const std::string& name);
    // Pops the most recently returned idle object and activates it; null when none is idle.
    nk::GameObject* GetObject(const std::string& name);
    // Parks the object under the root, inactive, on the stack of its pool name.
    void ReturnObject(nk::GameObject* obj);
    // Hands every idle object back to the asset system and forgets every pool.
    void Clear();

    static std::string PoolName(const std::string& objectName);
    nk::Transform* rootTransform() const { return root; }

private:
    // Idle objects can still be destroyed by others (their root going away): drop those.
    static void PopDead(Stack& stack);

    std::unordered_map<std::string, Stack> poolDict;
    nk::Transform* root;
};

}  // namespace Core
