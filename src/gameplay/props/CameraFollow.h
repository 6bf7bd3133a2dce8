#pragma once
// The game camera rig: follows the player smoothly from a fixed angle, shakes the camera on
// knife hits along the line of the hit as seen on screen, and flashes the blood overlay
// during long streaks. The camera itself is a child of the rig, so that the shake moves
// it about the place the follow puts the rig. Over a map larger than the view it stops at
// the map's edges, so the void beyond them never shows; a smaller map stays centred.

#include <any>
#include <memory>

#include "core/Timer.h"
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class CameraFollow final : public nk::Component {
public:
    static constexpr float kBloodSeconds = 1;
    // How high above the target the ray that finds the map's ground starts.
    static constexpr float kGroundProbe = 50;

    float smoothTime = 0.5f;
    nk::Vec3 posOffset;
    nk::Vec3 rotationOffset;
    nk::Ref<nk::GameObject> bloodEffect;
    // Followed by its position; null until the player spawns.
    nk::Ref<nk::GameObject> target;
    nk::Vec3 tarPos;
    nk::Vec3 cVelocity;
    std::shared_ptr<Timer> curTimer;

    static void Describe(nk::FieldList<CameraFollow>& f);

    void OnCreate() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void ChangeCameraTargetHandler(const std::any& payload);
    void CameraShakeHandler(const std::any& payload);
    void CameraBloodHandler(const std::any& payload);

private:
    // The camera under the rig, or the rig itself when it has none.
    nk::Transform& ShakenCamera() const;
    // `goal` moved along the floor so that the view stays over the map under the target.
    nk::Vec3 KeepOverTheMap(nk::Vec3 goal) const;
};

}  // namespace Core
