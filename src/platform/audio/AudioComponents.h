#pragma once

namespace nk {

// The audio player component (AudioSource) and the "audio-clip" asset loader.
void RegisterAudioComponents();

}  // namespace nk
