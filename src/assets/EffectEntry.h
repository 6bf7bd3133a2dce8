#pragma once
// One request to play an effect (EffectManager::CreateEffect): filled with chained setters,
// played once, then back in the manager's pool.

#include <functional>
#include <memory>
#include <string>

#include "core/IRecycleable.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec.h"
#include "platform/scene/GameObject.h"

namespace Core {

class EffectEntry final : public IRecycleable, public std::enable_shared_from_this<EffectEntry> {
public:
    std::string effectName;
    nk::Vec3 pos;
    float scale = 1;
    nk::Vec3 dir;       // zero leaves the facing alone
    nk::Quat rotation;  // stored only: placing applies parent, scale, position, direction
    std::function<void(nk::GameObject*)> callBack;

    // Null is the scene's top level. A parent destroyed before the effect is placed
    // sends the effect straight back to the pool.
    EffectEntry& SetParent(nk::Transform* parent);
    EffectEntry& SetScale(float value);
    EffectEntry& SetRotate(nk::Quat value);
    EffectEntry& SetDirection(nk::Vec3 direction);
    EffectEntry& OnLoadComplete(std::function<void(nk::GameObject*)> value);

    // A failed load leaves the entry unplaced and out of the pool.
    void Play();
    // Over the user interface, under the global effect root.
    void PlayGlobalEffect();

    nk::Transform* parent() const;
    void OnRecyclele() override;

private:
    void Place(nk::GameObject& effect);
    void Placed(nk::GameObject& effect);

    nk::Ref<nk::GameObject> parent_;
    bool hasParent_ = false;
};

}  // namespace Core
