#pragma once
// The run-time registry of behaviour prototypes for CommonPanel and BaseMonoBehavior hosts,
// by key. A lookup hands out a Clone, so no two hosts share state.

#include <map>
#include <memory>
#include <string>

#include "ui/framework/IBasePanel.h"
#include "ui/framework/IMonoBehavior.h"

namespace Core {

class MonoPool {
public:
    static MonoPool& Instance();
    static void ResetForTests();

    std::map<std::string, std::unique_ptr<IMonoBehavior>> monoDict;
    std::map<std::string, std::unique_ptr<IBasePanel>> panelDict;

    // Store under the prototype's GetKey, replacing one with the same key.
    void AddMono(std::unique_ptr<IMonoBehavior> mono);
    void AddPanel(std::unique_ptr<IBasePanel> panel);
    // A clone of the prototype, or null with an error line.
    std::unique_ptr<IMonoBehavior> GetMono(const std::string& key) const;
    std::unique_ptr<IBasePanel> GetPanel(const std::string& key) const;

private:
    MonoPool();
    // Where built-in prototypes would be registered; this game has none.
    void RegisterMono() {}
    void RegisterPanel() {}
};

}  // namespace Core
