#pragma once
// On an effect template: the effect hides itself `showTime` seconds after it becomes active,
// back into the pool or just switched off, and can keep its particles looping while shown
// and let them run out before a delayed hide.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {
class ParticleSystem;
}  // namespace nk

namespace Core {

class Effect : public nk::Component {
public:
    float showTime = 0;  // seconds; 0 keeps the effect until someone hides it
    bool stopLoop = false;
    bool autoRecycle = true;  // hiding hands the object back to the pool

    void Hide();
    // Only for an active effect: the particles stop looping, and any pending hide is
    // replaced by one `time` seconds from now.
    void HideDelay(float time);

    void OnEnable() override;
    // An effect that someone else switched off keeps no pending hide: firing later, it
    // would hand the object to the pool a second time, or hide its next use early.
    void OnDisable() override;

    static void Describe(nk::FieldList<Effect>& fields);

private:
    void SetLooping(bool looping);

    std::vector<nk::ParticleSystem*> particles_;  // reused, so showing allocates nothing
};

}  // namespace Core
