/*
 * Makes the audio player known by the name "AudioSource" and hooks up the WAV loader, in one call.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void RegisterAudioComponents() {
    ComponentRegistry::Instance().Register<AudioSource>("AudioSource");
    AudioClip::RegisterLoader();
}

}  // namespace nk
