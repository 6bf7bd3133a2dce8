#pragma once
// Registers the audio manager and the button sound with the component registry, so scenes
// and templates can create them by class name.

namespace Core {

void RegisterAudioManagerComponents();

}  // namespace Core
