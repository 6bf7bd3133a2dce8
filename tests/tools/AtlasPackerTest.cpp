/*
 * Runs PackRects on sprite sizes and checks the texture size and positions it returns, or that it
 * returns nothing. A fixed pseudo-random mix tests spacing for several paddings, while small
 * hand-worked sets pin down the chosen size and the limit. Positions are matched to sizes by
 * index, so the packer must keep the input order in its result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "AtlasPacker.h"

using namespace nk::tools;

namespace {

bool IsPowerOfTwo(int n) {
    // Clearing the lowest set bit leaves zero for a power of two: 64 & 63 is 0, but 96 & 95 is 64.
    // Zero would pass that test, hence n > 0.
    return n > 0 && (n & (n - 1)) == 0;
}

// Sizes of a mixed sprite set: many small icons, some wide bars, a few large panels.
std::vector<PackSize> MixedSizes(int count) {
    std::vector<PackSize> sizes;
    uint32_t seed = 12345;
    auto next = [&](int lo, int hi) {
        // The seed is fixed and unsigned arithmetic wraps, so each run gets the same sizes. The
        // shift drops the low bits, which repeat soonest in such a generator; both lo and hi can
        // come out.
        seed = seed * 1664525u + 1013904223u;
        return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    for (int i = 0; i < count; ++i) {
        // Tested first, so 0, 21 and 42, multiples of both 7 and 3, become panels.
        if (i % 7 == 0)
            sizes.push_back({next(150, 300), next(90, 180)});
        else if (i % 3 == 0)
            sizes.push_back({next(60, 240), next(8, 30)});
        else
            sizes.push_back({next(16, 72), next(16, 72)});
    }
    return sizes;
}

}  // namespace

TEST(AtlasPacker, KeepsThePaddingBetweenSpritesAndFromTheEdges) {
    for (int padding : {0, 1, 2, 5}) {
        SCOPED_TRACE(padding);
        const std::vector<PackSize> sizes = MixedSizes(60);
        std::optional<PackResult> packed = PackRects(sizes, padding, 4096);
        ASSERT_TRUE(packed);
        EXPECT_TRUE(IsPowerOfTwo(packed->width) && IsPowerOfTwo(packed->height));
        ASSERT_EQ(packed->positions.size(), sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            const PackPoint a = packed->positions[i];
            EXPECT_GE(a.x, padding);
            EXPECT_GE(a.y, padding);
            EXPECT_LE(a.x + sizes[i].width + padding, packed->width);
            EXPECT_LE(a.y + sizes[i].height + padding, packed->height);
            for (size_t j = i + 1; j < sizes.size(); ++j) {
                const PackPoint b = packed->positions[j];
                // One axis with enough room is sufficient. With padding 2, a sprite 10 wide at x =
                // 2 ends at 12, so a neighbour in the same rows must start at 14 or later.
                const bool apart = a.x + sizes[i].width + padding <= b.x ||
                                   b.x + sizes[j].width + padding <= a.x ||
                                   a.y + sizes[i].height + padding <= b.y ||
                                   b.y + sizes[j].height + padding <= a.y;
                EXPECT_TRUE(apart) << "sprites " << i << " and " << j << " are closer than "
                                   << padding << " pixels";
            }
        }
    }
}

TEST(AtlasPacker, PicksTheSmallestTextureThatHolds) {
    struct Case {
        std::vector<PackSize> sizes;
        int padding;
        int width, height;
    };
    // Two 100x40 sprites stacked with padding 2 need 104 by 2 + 40 + 2 + 40 + 2 = 86, hence
    // 128x128; side by side they would need 206 across.
    const Case cases[] = {
        {{{64, 64}}, 0, 64, 64},
        // The padding on both sides no longer fits 64 pixels.
        {{{64, 64}}, 1, 128, 128},
        {{{62, 62}}, 1, 64, 64},
        {{{100, 40}, {100, 40}}, 2, 128, 128},
        // Wider than tall before a larger square.
        {{{200, 50}, {200, 50}}, 2, 256, 128},
    };
    for (const Case& c : cases) {
        std::optional<PackResult> packed = PackRects(c.sizes, c.padding, 4096);
        ASSERT_TRUE(packed);
        EXPECT_EQ(packed->width, c.width);
        EXPECT_EQ(packed->height, c.height);
    }
}

TEST(AtlasPacker, RefusesWhatCannotFit) {
    EXPECT_FALSE(PackRects({{200, 10}}, 0, 128));
    // Four 64-pixel squares fill 128x128 exactly, so a fifth must fail while the four below must
    // pass.
    EXPECT_FALSE(PackRects(std::vector<PackSize>(5, {64, 64}), 0, 128));
    EXPECT_FALSE(PackRects({{0, 10}}, 0, 128));
    EXPECT_TRUE(PackRects(std::vector<PackSize>(4, {64, 64}), 0, 128));
}
