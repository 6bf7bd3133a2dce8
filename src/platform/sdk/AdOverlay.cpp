/*
 * Builds one ad screen from panels, labels and buttons, then runs its countdown in Update. Taps
 * and the earned reward are passed to the network, which raises the events and destroys the object
 * when it is closed. finished_ is the latch between the two ways out: the countdown's end and
 * Close both set it, and Update does nothing afterwards.
 */
#include "platform/sdk/AdOverlay.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/sdk/AdLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace nk {
namespace {

using adlayout::Place;

constexpr Color kShade{0.02f, 0.03f, 0.06f, 0.92f};
constexpr Color kCard = Color::Hex(0xf4f1ea);
constexpr Color kInk = Color::Hex(0x1c2230);
constexpr Color kBadge = Color::Hex(0xf2c230);
constexpr Color kArt = Color::Hex(0x3a7bd5);
constexpr Color kCloseFace = Color::Hex(0x1c2230);

// The result can be null, so each caller tests it before reporting anything.
AdNetwork* Network() {
    return Engine::Instance().Find<AdNetwork>();
}

}  // namespace

AdOverlay* AdOverlay::Open(Scene& scene, AdKind kind, const std::string& adUnit, float seconds) {
    GameObject* root = scene.CreateObject(AdNetwork::kOverlayName);
    scene.DontDestroyOnLoad(root);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;

    // The shade takes every tap that misses the card, so nothing reaches the game below.
    adlayout::Panel(scene, *root, "Shade", adlayout::Fill(), kShade);

    Image* card =
        adlayout::Panel(scene, *root, "Card", adlayout::Centred({0, 0}, {600, 840}), kCard);
    GameObject& cardObject = card->gameObject();
    const bool rewarded = kind == AdKind::Rewarded;

    // Anchor and pivot are both the card's top left corner, so {28, -28} moves the badge 28
    // inwards on each axis. The close button mirrors this from the top right corner.
    GameObject* badge =
        &adlayout::Panel(scene, cardObject, "Badge",
                         Place{{0, 1}, {0, 1}, {0, 1}, {28, -28}, {110, 60}}, kBadge)
             ->gameObject();
    adlayout::Label(scene, *badge, "Label", adlayout::Fill(), "AD", 38, kInk);
    adlayout::Label(scene, cardObject, "Title", adlayout::Centred({0, 250}, {540, 70}),
                    rewarded ? "Rewarded video" : "Test ad", 46, kInk);
    GameObject* art =
        &adlayout::Panel(scene, cardObject, "Art", adlayout::Centred({0, 20}, {500, 320}), kArt)
             ->gameObject();
    adlayout::Label(scene, *art, "Label", adlayout::Fill(), "Test network\nsample ad", 40,
                    Color::White());
    Text* countdown = adlayout::Label(scene, cardObject, "Countdown",
                                      adlayout::Centred({0, -260}, {540, 90}), "", 52, kInk);

    Image* closeFace =
        adlayout::Panel(scene, cardObject, "Close",
                        Place{{1, 1}, {1, 1}, {1, 1}, {-24, -24}, {88, 88}}, kCloseFace);
    GameObject& close = closeFace->gameObject();
    adlayout::Label(scene, close, "Label", adlayout::Fill(), "X", 48, Color::White());

    // Added after the objects it refers to. The fields below must be set before ShowRemaining and
    // Finish are called, since both read them.
    AdOverlay* overlay = root->AddComponent<AdOverlay>();
    overlay->kind_ = kind;
    overlay->adUnit_ = adUnit;
    overlay->remaining_ = seconds;
    overlay->countdown_ = countdown;
    overlay->close_ = &close;

    // The buttons are the overlay's children: they go with it.
    Button* cardButton = cardObject.AddComponent<Button>();
    cardButton->targetGraphic = card;
    cardButton->onClick.AddListener([overlay] { overlay->Click(); });
    Button* closeButton = close.AddComponent<Button>();
    closeButton->targetGraphic = closeFace;
    closeButton->onClick.AddListener([overlay] { overlay->Close(); });

    // Closing a rewarded ad early is the player's choice (it forfeits the reward); an
    // interstitial is sat through first.
    close.SetActive(rewarded);
    // shownSeconds_ starts at -1, so this first call always writes a text for a duration of zero
    // or more.
    overlay->ShowRemaining();
    // With nothing to wait for, the ad ends inside Open: the close button appears, and a rewarded
    // ad reports its reward before the caller has the pointer.
    if (seconds <= 0) overlay->Finish();
    return overlay;
}

bool AdOverlay::closable() const {
    GameObject* close = close_.get();
    return close && close->activeSelf();
}

void AdOverlay::Click() {
    if (AdNetwork* network = Network()) network->OverlayClicked(kind_, adUnit_);
}

void AdOverlay::Close() {
    // Gone at the end of the frame; its countdown must not end on the way out.
    finished_ = true;
    // Only Finish reports a reward, so a rewarded ad closed before its countdown ends raises the
    // hidden event and no reward.
    if (AdNetwork* network = Network()) network->OverlayClosed(kind_, adUnit_);
}

void AdOverlay::Update() {
    if (finished_) return;
    remaining_ -= Engine::Instance().clock().unscaledDeltaTime();
    if (remaining_ <= 0) {
        // Keeps remaining() from reporting a negative time after a long frame, such as 0.1 s left
        // and a step of 0.25 s.
        remaining_ = 0;
        Finish();
        return;
    }
    ShowRemaining();
}

void AdOverlay::ShowRemaining() {
    // The text changes once a second, not every frame.
    const int seconds = static_cast<int>(std::ceil(remaining_));
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    if (Text* text = countdown_.get())
        text->text =
            (kind_ == AdKind::Rewarded ? "Reward in " : "Close in ") + std::to_string(seconds);
}

void AdOverlay::Finish() {
    // Set first so that Update cannot come here again; a second pass would report the reward
    // twice.
    finished_ = true;
    if (Text* text = countdown_.get())
        text->text = kind_ == AdKind::Rewarded ? "Reward granted" : "Thanks for watching";
    // Changes nothing for a rewarded ad, whose button is active from the start; for an
    // interstitial this is the moment it can be closed.
    if (GameObject* close = close_.get()) close->SetActive(true);
    if (kind_ == AdKind::Rewarded)
        if (AdNetwork* network = Network()) network->OverlayRewarded(adUnit_);
}

}  // namespace nk
