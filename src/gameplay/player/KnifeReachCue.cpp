/*
 * Draws the reach ring as a flat textured plane whose size and colour are read from the player
 * above it. OnCreate finds that player once; PrepareFrame then updates the cue's own material,
 * while drawMesh and drawMatrix decide whether and where the plane appears. A changed
 * attackDistance therefore shows without any notice to the cue.
 */
#include "gameplay/player/KnifeReachCue.h"

#include <cmath>

#include "gameplay/player/PlayerController.h"
#include "platform/render/Primitives.h"
#include "platform/render/RendererFields.h"
#include "platform/render/Texture.h"
#include "platform/scene/Transform.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

namespace {
// A thin soft band at the texture's rim over a faint fill, so the reach reads as an area.
std::shared_ptr<nk::Texture> MakeRingTexture() {
    constexpr int kSize = 128;
    auto texture = std::make_shared<nk::Texture>(kSize, kSize);
    const float half = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples pixel centres and scales them so that 1 is the texture's edge: x = 0 gives
            // (0.5 - 64) / 64, about -0.99.
            const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The band peaks at 0.94 and fades to nothing at 0.89 and 0.99, so it ends inside the
            // texture. Squaring it below softens the slopes.
            const float band = std::max(0.f, 1.f - std::abs(d - 0.94f) / 0.05f);
            const float fill = d < 0.94f ? 0.18f * d : 0.f;
            texture->SetPixel(x, y, {1, 1, 1, std::min(1.f, band * band + fill)});
        }
    return texture;
}
}  // namespace

void KnifeReachCue::Describe(nk::FieldList<KnifeReachCue>& f) {
    nk::RendererFields(f);
    f.Field("idleColor", &KnifeReachCue::idleColor)
        .Field("readyColor", &KnifeReachCue::readyColor)
        .Field("heightOffset", &KnifeReachCue::heightOffset);
}

void KnifeReachCue::OnCreate() {
    castShadows = false;
    receiveShadows = false;
    if (nk::Transform* parent = transform().parent())
        player_ = nk::Ref<PlayerController>(parent->gameObject().GetComponent<PlayerController>());
}

float KnifeReachCue::Radius() const {
    return player_ ? player_->attackDistance : 0.f;
}

nk::Color KnifeReachCue::CurrentColor() const {
    return player_ && player_->targetInReach ? readyColor : idleColor;
}

void KnifeReachCue::PrepareFrame(const nk::FrameView&) {
    // One ring texture for every cue, made on first use and kept for the process.
    static const std::shared_ptr<nk::Texture> ring = MakeRingTexture();
    nk::Material* own = material();
    if (own->mainTexture() != ring) own->SetMainTexture(ring);
    const int ready = player_ && player_->targetInReach ? 1 : 0;
    // The colour is written only when the state flips. The starting -1 matches neither state, so
    // the first frame sets it too.
    if (ready == drawnReady_) return;
    own->SetColor(CurrentColor());
    drawnReady_ = ready;
}

const nk::Mesh* KnifeReachCue::drawMesh() const {
    if (Radius() <= 0) return nullptr;
    static const nk::Mesh* plane = nk::Primitives::Plane().get();  // lives forever
    return plane;
}

nk::Mat4 KnifeReachCue::drawMatrix() const {
    nk::Vec3 p = transform().position();
    p.y += heightOffset;
    const float diameter = Radius() * 2;
    // The unit plane is scaled by the diameter: a reach of 2 gives a plane 4 wide. The identity
    // rotation keeps the ring level however the player turns.
    return nk::Mat4::TRS(p, nk::Quat::Identity(), {diameter, 1, diameter});
}

}  // namespace Core
