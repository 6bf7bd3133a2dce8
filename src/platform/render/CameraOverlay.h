#pragma once
// Keeps its object (a quad) just in front of the camera it hangs under and scaled to cover
// that camera's whole view, every frame: full-screen tints such as the blood flash, which
// then fit whatever size the screen adaptation gives the camera.

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class CameraOverlay final : public Component {
public:
    float distance = 1;   // in front of the camera; keep it past the near plane
    float margin = 1.1f;  // oversize, so a camera shake never shows an edge

    static void Describe(FieldList<CameraOverlay>& fields);

    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }
    void Fit();
};

}  // namespace nk
