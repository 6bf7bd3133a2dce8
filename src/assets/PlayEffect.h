#pragma once
// Plays one named effect on demand (from scene data), optionally following this object,
// and stops it. One effect at a time.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class PlayEffect : public nk::Component {
public:
    std::string effectName;
    bool followParent = false;  // the effect is placed under this object and moves with it

    // "" plays the stored name. Does nothing while an effect is held or on its way.
    void Play(const std::string& name = "");
    // Hands the held effect back to the pool at once.
    void Stop();
    // The held effect hides itself `time` seconds from now; the component lets go of it,
    // so the next Play brings a new one.
    void StopDelay(float time);

    nk::GameObject* effectObj() const { return effectObj_.get(); }
    bool loading() const { return loading_; }

    static void Describe(nk::FieldList<PlayEffect>& fields);

private:
    nk::Ref<nk::GameObject> effectObj_;
    bool loading_ = false;
};

}  // namespace Core
