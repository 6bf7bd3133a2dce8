#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include "AtlasPacker.h"

#include <algorithm>

namespace nk::tools {

namespace {

bool TryPack(const std::vector<PackSize>& sizes, int padding, int width, int height,
             std::vector<PackPoint>& positions) {
    // Each rectangle grows by the padding on its right and bottom, and the packing area
    // starts `padding` in from the top-left: every gap, edges included, is then >= padding.
    const int areaW = width - padding, areaH = height - padding;
    if (areaW <= 0 || areaH <= 0) return false;
    std::vector<stbrp_node> nodes(static_cast<size_t>(areaW));
    std::vector<stbrp_rect> rects(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = sizes[i].width + padding;
        rects[i].h = sizes[i].height + padding;
    }
    stbrp_context context;
    stbrp_init_target(&context, areaW, areaH, nodes.data(), areaW);
    stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BF_sortHeight);
    if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) return false;
    positions.assign(sizes.size(), {});
    for (const stbrp_rect& r : rects)
        positions[static_cast<size_t>(r.id)] = {r.x + padding, r.y + padding};
    return true;
}

}  // namespace

std::optional<PackResult> PackRects(const std::vector<PackSize>& sizes, int padding, int maxSize) {
    long long area = 0;
    for (const PackSize& s : sizes) {
        if (s.width <= 0 || s.height <= 0) return std::nullopt;
        area += static_cast<long long>(s.width + padding) * (s.height + padding);
    }
    // Power-of-two sizes, smallest area first and the squarer of two equal areas first; wider
    // than tall, at most 4:1.
    std::vector<PackSize> candidates;
    for (int w = 64; w <= maxSize; w *= 2)
        for (int h = std::max(64, w / 4); h <= w; h *= 2) candidates.push_back({w, h});
    std::stable_sort(candidates.begin(), candidates.end(), [](PackSize a, PackSize b) {
        long long areaA = static_cast<long long>(a.width) * a.height;
        long long areaB = static_cast<long long>(b.width) * b.height;
        return areaA != areaB ? areaA < areaB : a.width - a.height < b.width - b.height;
    });
    for (PackSize size : candidates) {
        PackResult result{size.width, size.height, {}};
        if (static_cast<long long>(size.width) * size.height >= area &&
            TryPack(sizes, padding, size.width, size.height, result.positions))
            return result;
    }
    return std::nullopt;
}

}  // namespace nk::tools
