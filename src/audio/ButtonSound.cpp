#include "audio/ButtonSound.h"

#include "audio/AudioManager.h"
#include "core/LogUtil.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Button.h"

namespace Core {

void ButtonSound::Describe(nk::FieldList<ButtonSound>& f) {
    f.Field("clipName", &ButtonSound::clipName);
}

// Connected in Start rather than at creation: the bindings a panel makes while its template
// comes in are made by then, so the sound follows what the tap does.
void ButtonSound::Start() {
    nk::Button* button = gameObject().GetComponent<nk::Button>();
    if (!button) {
        LogUtil::LogWarning("ButtonSound on " + gameObject().name() + " has no Button to sound");
        return;
    }
    button->onClick.AddListener([self = nk::Ref<ButtonSound>(this)] {
        if (self && AudioManager::Instance) AudioManager::Instance->PlayAudio(self->clipName);
    });
}

}  // namespace Core
