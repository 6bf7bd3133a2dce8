/*
 * Checks the quads an Image emits for filled, sliced and plain forms by comparing their corners,
 * areas and texture coordinates with hand-computed numbers. The fixture owns one engine, one image
 * and one batch; a test sets fields on the image, calls Emit and reads the quads back from the
 * batch. Positions have y pointing up, with corner 0 at the bottom left and corner 2 at the top
 * right of an upright quad. Emitting again clears the batch, so results of an earlier call must be
 * read or copied first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/CanvasBatch.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIFixtures.h"

using namespace nk;
using namespace nk::test;

namespace {

// Shoelace formula: half the absolute sum of the cross products of neighbouring corners. Taking
// the absolute value makes the winding irrelevant, and a repeated corner adds zero, so a quad
// collapsed into a triangle is still measured correctly.
float Area(const CanvasQuad& q) {
    float twice = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = q.corners[i], b = q.corners[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
}

class UIImageGeometry : public testing::Test {
protected:
    Engine engine;
    // Members initialise in declaration order, so engine has to stay above this line.
    Image* image = engine.scene().CreateObject("Image")->AddComponent<Image>();
    // A 200x200 square centred on (100, 100).
    const UIRect rect{{0, 0}, {200, 200}};
    CanvasBatch batch;

    // Returns a reference into the batch, not a copy; the next call empties and refills what it
    // refers to.
    const std::vector<CanvasQuad>& Emit() {
        batch.Clear();
        UIDrawList out(batch, {1, 1});
        image->Emit(out, rect, nullptr);
        return batch.quads();
    }
    float TotalArea() {
        float sum = 0;
        for (const CanvasQuad& q : Emit()) sum += Area(q);
        return sum;
    }
};

TEST_F(UIImageGeometry, ARadialFillCoversItsShareClockwiseFromTheOrigin) {
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = FillOrigin::Top;
    // One quad for each quadrant touched: half the circle takes two quads and covers 200 * 200 *
    // 0.5 = 20000 square units.
    const struct {
        float amount;
        size_t quads;
    } cases[] = {{0, 0}, {0.25f, 1}, {0.5f, 2}, {1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        image->fillAmount = c.amount;
        EXPECT_EQ(Emit().size(), c.quads);
        EXPECT_NEAR(TotalArea(), 200 * 200 * c.amount, 1e-2f);
    }

    // A quarter from the top, clockwise, is the top-right quadrant; counter-clockwise the
    // top-left one.
    image->fillAmount = 0.25f;
    for (bool clockwise : {true, false}) {
        image->fillClockwise = clockwise;
        for (Vec2 p : Emit()[0].corners) {
            EXPECT_GE(p.y, 100 - 1e-3f);
            if (clockwise)
                EXPECT_GE(p.x, 100 - 1e-3f);
            else
                EXPECT_LE(p.x, 100 + 1e-3f);
        }
    }

    // An eighth from the bottom, clockwise, is the triangle from the bottom middle to the
    // bottom-left corner.
    image->fillOrigin = FillOrigin::Bottom;
    image->fillClockwise = true;
    image->fillAmount = 0.125f;
    // The triangle runs from the centre (100, 100) to (100, 0) and (0, 0), so its area is 100 *
    // 100 / 2 = 5000, an eighth of 40000. The reference stays good because nothing emits after it.
    const CanvasQuad& q = Emit()[0];
    EXPECT_NEAR(Area(q), 200 * 200 / 8.f, 1e-2f);
    EXPECT_NEAR(q.corners[3].x, 0, 1e-3f);
    EXPECT_NEAR(q.corners[3].y, 0, 1e-3f);
}

TEST_F(UIImageGeometry, BarFillsCutTheRectAndItsTextureFromTheOrigin) {
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->fillOrigin = FillOrigin::Right;
    image->fillAmount = 0.25f;
    // A quarter from the right keeps x from 200 - 50 = 150 to 200, and the texture is cut alike,
    // from u = 0.75 to 1, rather than squeezed into the bar.
    const CanvasQuad q = Emit().at(0);
    EXPECT_FLOAT_EQ(q.corners[0].x, 150);
    EXPECT_FLOAT_EQ(q.corners[2].x, 200);
    EXPECT_FLOAT_EQ(q.uvs[0].x, 0.75f);
    EXPECT_FLOAT_EQ(q.uvs[2].x, 1);

    image->fillMethod = FillMethod::Vertical;
    image->fillOrigin = FillOrigin::Bottom;
    image->fillAmount = 0.5f;
    EXPECT_FLOAT_EQ(Emit().at(0).corners[2].y, 100);
}

TEST_F(UIImageGeometry, ASlicedImageKeepsItsBordersAndStretchesTheMiddle) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<Texture>(64, 64);
    sprite->position = {0, 0};
    sprite->size = {64, 64};
    // Left and right match, but bottom and top differ, so swapping those two would show up in the
    // expected heights.
    sprite->borderLeft = sprite->borderRight = 16;
    sprite->borderBottom = 8;
    sprite->borderTop = 24;
    image->sprite = sprite;
    image->type = ImageType::Sliced;
    const auto& quads = Emit();
    ASSERT_EQ(quads.size(), 9u);
    // Bottom-left corner piece: 16x8 units showing the sprite's 16x8 corner pixels.
    EXPECT_EQ(quads[0].corners[2], (Vec2{16, 8}));
    EXPECT_FLOAT_EQ(quads[0].uvs[2].x, 0.25f);
    EXPECT_FLOAT_EQ(quads[0].uvs[2].y, 0.125f);
    // The middle stretches over what is left.
    EXPECT_EQ(quads[4].corners[0], (Vec2{16, 8}));
    // The far corner is the rect less the right and top borders: 200 - 16 = 184 and 200 - 24 =
    // 176.
    EXPECT_EQ(quads[4].corners[2], (Vec2{184, 176}));

    // Too small for both borders: they shrink in proportion and nothing folds over.
    const UIRect tiny{{0, 0}, {16, 16}};
    // Emit() is tied to the 200x200 rect, so the small one is drawn by hand into the same batch.
    // This empties what quads refers to.
    batch.Clear();
    UIDrawList out(batch, {1, 1});
    image->Emit(out, tiny, nullptr);
    for (const CanvasQuad& q : batch.quads()) {
        EXPECT_LE(q.corners[0].x, q.corners[2].x);
        EXPECT_LE(q.corners[0].y, q.corners[2].y);
    }
    // The borders need 16 + 16 = 32 across and 8 + 24 = 32 up, but only 16 is there, so both axes
    // halve: 16 becomes 8 and 8 becomes 4.
    EXPECT_FLOAT_EQ(batch.quads().front().corners[2].x, 8);
    EXPECT_FLOAT_EQ(batch.quads().front().corners[2].y, 4);
}

// An image whose sprite is still loading shows nothing in any form, where one without a
// sprite is a plain colour box; the sprite's arrival shows it.
TEST_F(UIImageGeometry, AnImageWaitingForItsSpriteDrawsNothingUntilItIsIn) {
    const struct {
        ImageType type;
        FillMethod fill;
        size_t quadsOnceIn;
    } cases[] = {{ImageType::Simple, FillMethod::Horizontal, 1},
                 {ImageType::Sliced, FillMethod::Horizontal, 1},
                 {ImageType::Filled, FillMethod::Horizontal, 1},
                 {ImageType::Filled, FillMethod::Radial360, 4}};
    // No borders are set, which is why the sliced case expects one quad and not nine.
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<Texture>(64, 64);
    sprite->size = {64, 64};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + static_cast<int>(c.fill));
        image->type = c.type;
        image->fillMethod = c.fill;
        // The image is shared by the cases, and the previous one left its sprite set.
        image->sprite = nullptr;
        image->spriteLoading = false;
        EXPECT_EQ(Emit().size(), c.quadsOnceIn) << "no sprite asked for: a plain box";
        image->spriteLoading = true;
        EXPECT_TRUE(Emit().empty());
        image->sprite = sprite;  // an earlier sprite stays hidden as well
        EXPECT_TRUE(Emit().empty());
        image->spriteLoading = false;
        ASSERT_EQ(Emit().size(), c.quadsOnceIn);
        EXPECT_EQ(Emit().front().texture, sprite->texture.get());
    }
}

}  // namespace
