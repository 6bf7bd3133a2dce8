#pragma once
// A component whose behaviour is an IMonoBehavior from MonoPool, found by `behaiorName`
// (or the object's name); every lifecycle moment is forwarded to it with the host object.

#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"
#include "ui/framework/IMonoBehavior.h"

namespace Core {

class BaseMonoBehavior : public nk::Component {
public:
    std::string behaiorName;
    std::unique_ptr<IMonoBehavior> iMonoBehavior;

    static void Describe(nk::FieldList<BaseMonoBehavior>& f);

    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Core
