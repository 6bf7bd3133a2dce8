#pragma once
// Behaviour of a BaseMonoBehavior that comes from the run-time registry (MonoPool); each
// host gets its own Clone of the registered prototype and forwards its lifecycle to it.

#include <memory>
#include <string>

namespace nk {
class GameObject;
}  // namespace nk

namespace Core {

class IMonoBehavior {
public:
    virtual ~IMonoBehavior() = default;
    virtual void OnCreate(nk::GameObject& host) = 0;
    virtual void OnStart(nk::GameObject& host) = 0;
    virtual void OnTick(nk::GameObject& host) = 0;
    virtual void OnActivate(nk::GameObject& host) = 0;
    virtual void OnDeactivate(nk::GameObject& host) = 0;
    virtual void OnTeardown(nk::GameObject& host) = 0;
    virtual std::string GetKey() const = 0;
    virtual std::unique_ptr<IMonoBehavior> Clone() const = 0;
};

}  // namespace Core
