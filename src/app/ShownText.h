#pragma once
// --show-text: a line drawn in a dark band along the top of the screen, over whatever runs
// and across scene changes, to see how a text the content does not ship draws (a player's
// name, a release's new row): characters the shipped fonts lack wait for the whole CJK font.

#include <string>

namespace nk {
class Scene;
}

namespace app {

class ShownText {
public:
    static constexpr const char* kName = "ShownText";
    // Above the game's panels, below the ad network's banner and overlay.
    static constexpr int kSortingOrder = 30000;

    static void Open(nk::Scene& scene, const std::string& text);
};

}  // namespace app
