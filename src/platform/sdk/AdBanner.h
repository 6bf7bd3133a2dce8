#pragma once
// The test network's banner: a strip along the bottom of the screen above the game's UI. Only
// the strip takes taps (a tap is a banner click); the rest of the screen stays the game's.
//
// Objects, for scripted taps: AdBanner/Strip.

#include "platform/scene/Component.h"

namespace nk {

class Scene;

class AdBanner : public Component {
public:
    // Under an ad overlay, over the game.
    static constexpr int kSortingOrder = 31000;
    static constexpr float kHeight = 120;

    // Builds the strip on a canvas of its own, kept across scene loads.
    static AdBanner* Open(Scene& scene);
};

}  // namespace nk
