/*
 * Builds the banner strip from plain UI objects under a root canvas of its own and wires its
 * button to the running network. The network opens it once a loaded banner is wanted and from then
 * on switches the root on and off.
 */
#include "platform/sdk/AdBanner.h"

#include "platform/engine/Engine.h"
#include "platform/sdk/AdLayout.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace nk {

AdBanner* AdBanner::Open(Scene& scene) {
    using adlayout::Place;
    GameObject* root = scene.CreateObject(AdNetwork::kBannerName);
    scene.DontDestroyOnLoad(root);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;

    Image* strip = adlayout::Panel(scene, *root, "Strip",
                                   Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kHeight}},
                                   Color::Hex(0x1e2a3a));
    GameObject& stripObject = strip->gameObject();
    GameObject* badge = &adlayout::Panel(scene, stripObject, "Badge",
                                         Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {90, 52}},
                                         Color::Hex(0xf2c230))
                             ->gameObject();
    adlayout::Label(scene, *badge, "Label", adlayout::Fill(), "AD", 32, Color::Hex(0x1c2230));
    // Starts 140 from the strip's left edge, clear of the badge that ends at 24 + 90 = 114, and
    // with a width of -160 stops 20 short of the right edge.
    adlayout::Label(scene, stripObject, "Label",
                    Place{{0, 0}, {1, 1}, {0, 0.5f}, {140, 0}, {-160, 0}},
                    "Test banner - tap to learn more", 32, Color::White(), TextAnchor::MiddleLeft);

    Button* button = stripObject.AddComponent<Button>();
    button->targetGraphic = strip;
    // The network is looked up at each tap rather than captured, so a tap that finds none does
    // nothing.
    button->onClick.AddListener([] {
        if (AdNetwork* network = Engine::Instance().Find<AdNetwork>()) network->BannerClicked();
    });
    return root->AddComponent<AdBanner>();
}

}  // namespace nk
