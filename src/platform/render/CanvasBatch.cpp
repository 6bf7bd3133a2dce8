/*
 * Turns the submitted quads into one mesh and a list of index ranges to draw from it. Quads stay
 * until Clear, so Build can run again on the same content.
 */
#include "platform/render/CanvasBatch.h"

namespace nk {

CanvasQuad CanvasQuad::Rect(Vec2 min, Vec2 max, Color color, const Texture* texture, Vec2 uvMin,
                            Vec2 uvMax) {
    CanvasQuad q;
    q.corners[0] = min;
    q.corners[1] = {min.x, max.y};
    q.corners[2] = max;
    q.corners[3] = {max.x, min.y};
    q.uvs[0] = uvMin;
    q.uvs[1] = {uvMin.x, uvMax.y};
    q.uvs[2] = uvMax;
    q.uvs[3] = {uvMax.x, uvMin.y};
    q.color = color;
    q.texture = texture;
    return q;
}

void CanvasBatch::Build(Mesh& mesh, std::vector<CanvasRun>& runs) {
    runs.clear();
    const size_t n = quads_.size();
    vertices_.resize(n * 4);
    uvs_.resize(n * 4);
    colors_.resize(n * 4);
    indices_.resize(n * 6);
    for (size_t i = 0; i < n; ++i) {
        const CanvasQuad& q = quads_[i];
        for (int c = 0; c < 4; ++c) {
            vertices_[i * 4 + c] = {q.corners[c].x, q.corners[c].y, 0};
            uvs_[i * 4 + c] = q.uvs[c];
            colors_[i * 4 + c] = q.color;
        }
        uint32_t b = static_cast<uint32_t>(i * 4);
        uint32_t* t = &indices_[i * 6];
        // Two triangles share the diagonal from b to b + 2, both clockwise for corners in the
        // declared order.
        t[0] = b, t[1] = b + 1, t[2] = b + 2, t[3] = b, t[4] = b + 2, t[5] = b + 3;
        // Only the last run can grow, which keeps submission order: textures A, A, B, A give three
        // runs, starting at indices 0, 12 and 18.
        if (!runs.empty() && runs.back().texture == q.texture &&
            runs.back().material == q.material) {
            runs.back().indexCount += 6;
        } else {
            runs.push_back({q.texture, q.material, static_cast<int>(i * 6), 6});
        }
    }
    mesh.SetVertices(vertices_);
    mesh.SetUVs(uvs_);
    mesh.SetColors(colors_);
    mesh.SetTriangles(indices_);
}

}  // namespace nk
