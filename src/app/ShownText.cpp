/*
 * Builds a root object that outlives scene changes, hangs a black band from its top edge and
 * stretches the given text over that band.
 */
#include "app/ShownText.h"

#include "platform/scene/Scene.h"
#include "platform/sdk/AdLayout.h"
#include "platform/ui/Canvas.h"

namespace app {

void ShownText::Open(nk::Scene& scene, const std::string& text) {
    using nk::adlayout::Place;
    nk::GameObject* root = scene.CreateObject(kName);
    scene.DontDestroyOnLoad(root);
    root->AddComponent<nk::RectTransform>();
    root->AddComponent<nk::Canvas>()->sortingOrder = kSortingOrder;
    // Anchored to both top corners, so the width of 0 adds nothing to the full screen width; the
    // band hangs 200 units down.
    nk::Image* band = nk::adlayout::Panel(scene, *root, "Band",
                                          Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}},
                                          nk::Color::Hex(0x000000));
    band->raycastTarget = false;  // the game under it still takes its taps
    nk::adlayout::Label(scene, band->gameObject(), "Label", nk::adlayout::Fill(), text, 120,
                        nk::Color::White());
}

}  // namespace app
