/*
 * Holds behaviour prototypes in two maps, one for each kind of host, inside a lazily created
 * singleton. Lookups clone the stored prototype and leave it in the map.
 */
#include "ui/framework/MonoPool.h"

#include "core/LogUtil.h"

namespace Core {

namespace {
std::unique_ptr<MonoPool>& Slot() {
    static std::unique_ptr<MonoPool> pool;
    return pool;
}
}  // namespace

MonoPool::MonoPool() {
    RegisterMono();
    RegisterPanel();
}

MonoPool& MonoPool::Instance() {
    std::unique_ptr<MonoPool>& pool = Slot();
    if (!pool) pool.reset(new MonoPool());
    return *pool;
}

// References obtained earlier from Instance dangle after this; the next Instance call builds a new
// pool without the prototypes added to the old one.
void MonoPool::ResetForTests() {
    Slot().reset();
}

void MonoPool::AddMono(std::unique_ptr<IMonoBehavior> mono) {
    // std::move is only a cast here. The pointer is emptied inside the assignment, after GetKey
    // has run, so the key is read from a live object.
    if (mono) monoDict[mono->GetKey()] = std::move(mono);
}

void MonoPool::AddPanel(std::unique_ptr<IBasePanel> panel) {
    if (panel) panelDict[panel->GetKey()] = std::move(panel);
}

std::unique_ptr<IMonoBehavior> MonoPool::GetMono(const std::string& key) const {
    auto it = monoDict.find(key);
    if (it != monoDict.end()) return it->second->Clone();
    LogUtil::LogError("can't find IMonoBehavior " + key);
    return nullptr;
}

std::unique_ptr<IBasePanel> MonoPool::GetPanel(const std::string& key) const {
    auto it = panelDict.find(key);
    if (it != panelDict.end()) return it->second->Clone();
    LogUtil::LogError("can't find IBasePanel " + key);
    return nullptr;
}

}  // namespace Core
