#pragma once
// Behaviour of a CommonPanel that comes from the run-time registry (MonoPool) instead of a
// compiled panel class; each host gets its own Clone of the registered prototype.

#include <any>
#include <memory>
#include <string>

namespace Core {

class BasePanel;

class IBasePanel {
public:
    virtual ~IBasePanel() = default;
    virtual void Init(BasePanel& panel) = 0;
    virtual void OnOpen(BasePanel& panel, const std::any& arg) = 0;
    virtual void OnCLose(BasePanel& panel) = 0;
    virtual std::string GetKey() const = 0;
    virtual std::unique_ptr<IBasePanel> Clone() const = 0;
};

}  // namespace Core
