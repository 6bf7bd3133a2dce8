#pragma once
// Makes the character art known to object templates ("CharacterRig") and lets the asset
// system load animator controllers (type "animator"), so templates can name them by key.
// Call once at start-up, before templates are read.

namespace Core {

void RegisterArtComponents();

}  // namespace Core
