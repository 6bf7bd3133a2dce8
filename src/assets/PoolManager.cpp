#include "assets/PoolManager.h"

#include "core/IRecycleable.h"
#include "platform/engine/Engine.h"
#include "platform/assets/AssetSystem.h"
#include "platform/scene/Scene.h"

namespace Core {

PoolManager::PoolManager(nk::Transform* root) : root(root) {}

std::string PoolManager::PoolName(const std::string& objectName) {
    // Built piece by piece: the short pool name fits the string's inline buffer, where a copy
    // of the full name would allocate on every hand-back.
    static constexpr std::string_view kClone = "(Clone)";
    std::string_view rest = objectName;
    std::string name;
    for (size_t at = rest.find(kClone); at != std::string_view::npos; at = rest.find(kClone)) {
        name.append(rest.substr(0, at));
        rest.remove_prefix(at + kClone.size());
    }
    name.append(rest);
    return name;
}

PoolManager::Stack& PoolManager::CreatePool(const std::string& name) {
    return poolDict[name];
}

void PoolManager::PopDead(Stack& stack) {
    while (!stack.empty() && !stack.back()) stack.pop_back();
}

bool PoolManager::HasObject(const std::string& name) {
    auto it = poolDict.find(name);
    if (it == poolDict.end()) return false;
    PopDead(it->second);
    return !it->second.empty();
}

nk::GameObject* PoolManager::GetObject(const std::string& name) {
    auto it = poolDict.find(name);
    if (it == poolDict.end()) return nullptr;
    Stack& stack = it->second;
    PopDead(stack);
    if (stack.empty()) return nullptr;
    nk::GameObject* obj = stack.back().get();
    stack.pop_back();
    obj->SetActive(true);
    return obj;
}

void PoolManager::ReturnObject(nk::GameObject* obj) {
    if (!obj) return;
    Stack& stack = CreatePool(PoolName(obj->name()));
    obj->transform().SetParent(root, true);
    if (auto* recycleable = obj->GetComponent<IRecycleable>()) recycleable->OnRecyclele();
    obj->SetActive(false);
    stack.emplace_back(obj);
}

void PoolManager::Clear() {
    nk::AssetSystem& assets = nk::Engine::Instance().Use<nk::AssetSystem>();
    for (auto& [name, stack] : poolDict) {
        for (size_t n = stack.size(); n > 0; --n) {
            nk::GameObject* obj = stack.back().get();
            stack.pop_back();
            // Objects the asset system did not make (parked by hand) would otherwise linger
            // inactive under the root for the rest of the run.
            if (obj && !assets.ReleaseInstance(obj)) obj->scene().Destroy(obj);
        }
    }
    poolDict.clear();
}

}  // namespace Core
