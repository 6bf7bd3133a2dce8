/*
 * Rebuilds a camera-facing ribbon from the points each time PrepareFrame runs. Every point becomes
 * two vertices, pushed apart across the line, and each pair of neighbouring points is joined by
 * two triangles. The arrays are members, so their storage is reused between calls. The vertices
 * stay in the space of the positions, and drawMatrix supplies the matching transform.
 */
#include "platform/render/LineRenderer.h"

#include "platform/render/RendererFields.h"
#include "platform/scene/Transform.h"

namespace nk {

void LineRenderer::Describe(FieldList<LineRenderer>& f) {
    RendererFields(f);
    f.Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

Mat4 LineRenderer::drawMatrix() const {
    return useWorldSpace ? Mat4::Identity() : transform().localToWorldMatrix();
}

void LineRenderer::PrepareFrame(const FrameView& view) {
    const size_t n = positions.size();
    // The mesh keeps its old geometry here, but drawMesh returns null below two points.
    if (n < 2) return;
    Vec3 toCamera = -view.cameraForward;
    // The cross product below needs both vectors in the same space as the positions.
    if (!useWorldSpace) toCamera = transform().InverseTransformDirection(toCamera);

    // Length along the line, for colour/width interpolation and the texture's u.
    float total = 0;
    for (size_t i = 1; i < n; ++i) total += Vec3::Distance(positions[i - 1], positions[i]);

    vertices_.resize(n * 2);
    uvs_.resize(n * 2);
    colors_.resize(n * 2);
    indices_.resize((n - 1) * 6);
    float run = 0;
    Vec3 lastSide = view.cameraRight;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) run += Vec3::Distance(positions[i - 1], positions[i]);
        // Points at distances 0, 1 and 4 get t 0, 0.25 and 1. When all points coincide, the index
        // is used instead, avoiding a division by zero.
        float t = total > kEpsilon ? run / total : static_cast<float>(i) / (n - 1);
        // Inner points use the direction between both neighbours, so adjoining segments share one
        // edge; end points use their only segment.
        Vec3 tangent = positions[i == n - 1 ? i : i + 1] - positions[i == 0 ? 0 : i - 1];
        Vec3 side = Vec3::Cross(tangent, toCamera).Normalized();
        // A segment pointing at the camera has no side; keep the previous one.
        if (side.SqrLength() < 0.5f) side = lastSide;
        lastSide = side;
        float half = Lerp(startWidth, endWidth, t) * 0.5f;
        Color c = Color::Lerp(startColor, endColor, t);
        vertices_[2 * i] = positions[i] - side * half;
        vertices_[2 * i + 1] = positions[i] + side * half;
        uvs_[2 * i] = {t, 0};
        uvs_[2 * i + 1] = {t, 1};
        colors_[2 * i] = colors_[2 * i + 1] = c;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // Segment 1 starts at vertex 2 and gives triangles 2, 3, 4 and 3, 5, 4.
        uint32_t a = static_cast<uint32_t>(2 * i);
        uint32_t* q = &indices_[i * 6];
        q[0] = a, q[1] = a + 1, q[2] = a + 2;
        q[3] = a + 1, q[4] = a + 3, q[5] = a + 2;
    }
    mesh_.SetVertices(vertices_);
    mesh_.SetUVs(uvs_);
    mesh_.SetColors(colors_);
    mesh_.SetTriangles(indices_);
}

}  // namespace nk
