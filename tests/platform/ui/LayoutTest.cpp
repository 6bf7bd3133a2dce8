/*
 * Checks how UI rectangles are placed on a canvas: anchors, pivots, offsets, scale, grids, canvas
 * scaling and the mapping of world points. The layout tests share a fixture with a canvas and a
 * parent rect of known position; they add nodes, set fields, run Canvas::Layout and then read
 * worldRect. That order matters, because worldRect holds the result of a layout pass and does not
 * follow the fields by itself. The scaler and camera tests need no fixture and check plain
 * functions against worked numbers. All coordinates are in canvas units with y pointing up.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/UIFixtures.h"
#include "platform/ui/WorldToCanvas.h"

using namespace nk;
using namespace nk::test;

namespace {

// The tolerance absorbs float rounding from the chained anchor, pivot and scale arithmetic.
void ExpectRect(const UIRect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

// The anchors pick a box inside the parent, sizeDelta is added to that box's size, and the pivot
// of the result sits at the same fraction of the box, moved by anchoredPosition. For the case with
// insets the box is 400x200, so the size is 380x160; the pivot lands at (300 + 5, 400 - 5), and
// the minimum is (305 - 190, 395 - 80) = (115, 315).
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 expectMin, expectMax;
};

// The parent is 400x200 at (100, 300) on the canvas.
const LayoutCase kCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {250, 375},
     {350, 425}},
    {"top-left corner, pivot top-left",
     {0, 1},
     {0, 1},
     {0, 1},
     {10, -20},
     {100, 50},
     {110, 430},
     {210, 480}},
    {"bottom-right, pivot bottom-right",
     {1, 0},
     {1, 0},
     {1, 0},
     {-5, 5},
     {40, 30},
     {455, 305},
     {495, 335}},
    {"pivot moves the rect around its anchor point",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {100, 50},
     {300, 400},
     {400, 450}},
    {"stretched both ways with insets",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {5, -5},
     {-20, -40},
     {115, 315},
     {495, 475}},
    {"stretched across the top band",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 0},
     {0, 60},
     {100, 440},
     {500, 500}},
    {"anchors spanning the middle half",
     {0.25f, 0.25f},
     {0.75f, 0.75f},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {200, 350},
     {400, 450}},
};

class UILayout : public testing::Test {
protected:
    Engine engine;
    // The canvas needs the engine and the parent needs the canvas, so these three members must
    // keep their order.
    Canvas* canvas = MakeCanvas(engine);
    RectTransform* parent = MakeNode(engine, *canvas, "Parent", {0, 0}, {400, 200});

    void SetUp() override {
        // With anchors and pivot all at the lower left, anchoredPosition is simply the parent's
        // minimum corner, whatever size the canvas is laid out at.
        parent->anchorMin = parent->anchorMax = parent->pivot = {0, 0};
        parent->anchoredPosition = {100, 300};
    }
};

TEST_F(UILayout, AnchorsPivotsAndOffsetsPlaceTheRectInsideItsParent) {
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Nodes from earlier cases stay under the same parent; siblings do not affect each other
        // here because the parent has no layout group.
        RectTransform* node = MakeNode(engine, *parent, c.what, {}, {});
        node->anchorMin = c.anchorMin;
        node->anchorMax = c.anchorMax;
        node->pivot = c.pivot;
        node->anchoredPosition = c.anchoredPosition;
        node->sizeDelta = c.sizeDelta;
        canvas->Layout({750, 1330});
        // The parent is checked again each time, so a wrong child result cannot be blamed on a
        // parent that moved.
        ExpectRect(parent->worldRect(), {100, 300}, {500, 500});
        ExpectRect(node->worldRect(), c.expectMin, c.expectMax);
    }
}

TEST_F(UILayout, OffsetsAreTheCornersDistancesFromTheirAnchors) {
    RectTransform* node = MakeNode(engine, *parent, "Panel", {}, {});
    node->anchorMin = {0, 0};
    node->anchorMax = {1, 1};
    // An off-centre pivot makes the setters account for it on each axis separately; a centred one
    // could hide a mix-up between the two sides.
    node->pivot = {0.25f, 0.75f};
    node->SetOffsetMin({10, 20});
    node->SetOffsetMax({-30, -40});
    // Reading the minimum after setting both corners shows that SetOffsetMax leaves the opposite
    // corner where it was.
    EXPECT_NEAR(node->offsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(node->offsetMin().y, 20, 1e-4f);
    EXPECT_NEAR(node->offsetMax().x, -30, 1e-4f);
    EXPECT_NEAR(node->offsetMax().y, -40, 1e-4f);
    canvas->Layout({750, 1330});
    // Offsets add to the parent's corners: 100 + 10 = 110 and 300 + 20 = 320, then 500 - 30 = 470
    // and 500 - 40 = 460.
    ExpectRect(node->worldRect(), {110, 320}, {470, 460});

    node->Stretch();
    canvas->Layout({750, 1330});
    ExpectRect(node->worldRect(), {100, 300}, {500, 500});
}

TEST_F(UILayout, ScaleShrinksANodeAndItsChildrenAboutThePivot) {
    RectTransform* node = MakeNode(engine, *parent, "Popup", {}, {200, 100});
    node->transform().SetLocalScale({0.5f, 0.5f, 1});
    RectTransform* child = MakeNode(engine, *node, "Corner", {}, {20, 10});
    child->anchorMin = child->anchorMax = child->pivot = {1, 1};
    canvas->Layout({750, 1330});
    // The node's centre stays at the parent's centre (300, 400).
    ExpectRect(node->worldRect(), {250, 375}, {350, 425});
    // The child's 20x10 also halves to 10x5, and it hangs from the scaled top-right corner (350,
    // 425), which gives a minimum of (340, 420).
    ExpectRect(child->worldRect(), {340, 420}, {350, 425});
}

TEST_F(UILayout, InactiveNodesAreSkippedAndNodesWithoutRectsCoverTheirParent) {
    GameObject* group = engine.scene().CreateObject("Group", &parent->transform());
    // The group is given an Image but no RectTransform here; its child must still resolve its
    // anchors, against the rect of the group's parent.
    RectTransform* inGroup = MakeNode(engine, *group->AddComponent<Image>(), "InGroup", {}, {});
    inGroup->Stretch();
    canvas->Layout({750, 1330});
    ExpectRect(inGroup->worldRect(), {100, 300}, {500, 500});

    parent->gameObject().SetActive(false);
    // This move would shift the rect to (0, 0) if the layout visited the node; the old rect
    // staying in place proves the node was skipped.
    parent->anchoredPosition = {0, 0};
    canvas->Layout({750, 1330});
    ExpectRect(parent->worldRect(), {100, 300}, {500, 500});
}

// Match 0 keeps the reference width, 1 its height, and values between blend the two scales
// geometrically. For 1500x665 the scales are 2 and 0.5, whose blend at 0.5 is sqrt(2 * 0.5) = 1,
// so the size stays 1500x665; an arithmetic mean would give 1.25.
struct ScalerCase {
    Vec2 screen;
    float match;
    Vec2 expected;
};

TEST(UICanvasScaler, KeepsTheMatchedSideOfTheReferenceOnAnyScreen) {
    const ScalerCase cases[] = {
        {{750, 1330}, 0, {750, 1330}},
        {{375, 665}, 0, {750, 1330}},    // the same shape at half the pixels
        {{1080, 2340}, 0, {750, 1625}},  // a tall phone: width kept, more height
        {{1080, 2340}, 1, {750 * 1330 / 1625.f, 1330}},
        {{1330, 750}, 0, {750, 750 * 750 / 1330.f}},  // a landscape window stays sane
        {{1500, 665}, 0.5f, {1500 / std::sqrt(2.f * 0.5f), 665 / std::sqrt(2.f * 0.5f)}},
    };
    for (const ScalerCase& c : cases) {
        Vec2 size = Canvas::ScaledSize(c.screen, {750, 1330}, c.match);
        EXPECT_NEAR(size.x, c.expected.x, 0.05f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(size.y, c.expected.y, 0.05f) << c.screen.x << "x" << c.screen.y;
    }
    // A screen without area would give a scale of zero to divide by, so the reference size comes
    // back unchanged.
    Vec2 zero = Canvas::ScaledSize({0, 0}, {750, 1330}, 0);
    EXPECT_EQ(zero, (Vec2{750, 1330}));
}

TEST_F(UILayout, GridPlacesCellsRowByRowFromTheTopLeft) {
    GridLayoutGroup* grid = parent->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 60};
    grid->spacing = {10, 20};
    grid->paddingLeft = 5;
    grid->paddingTop = 8;
    grid->columnCount = 3;
    std::vector<RectTransform*> cells;
    // The 1x1 size is a throwaway: the grid replaces it with cellSize.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeNode(engine, *parent, "Cell", {}, {1, 1}));
    cells[1]->pivot = {0, 0};  // the cell stays put whatever the child's pivot
    canvas->Layout({750, 1330});
    // Parent top-left is (100, 500).
    ExpectRect(cells[0]->worldRect(), {105, 432}, {205, 492});
    // Columns step by 100 + 10 = 110 and rows by 60 + 20 = 80. The first cell starts at x = 100 +
    // 5 and its top is at 500 - 8 = 492, so the fourth, which opens the second row, has its top at
    // 412.
    ExpectRect(cells[1]->worldRect(), {215, 432}, {315, 492});
    ExpectRect(cells[2]->worldRect(), {325, 432}, {425, 492});
    ExpectRect(cells[3]->worldRect(), {105, 352}, {205, 412});
    ExpectRect(cells[4]->worldRect(), {215, 352}, {315, 412});

    // An inactive child leaves no gap.
    cells[0]->gameObject().SetActive(false);
    canvas->Layout({750, 1330});
    ExpectRect(cells[1]->worldRect(), {105, 432}, {205, 492});
    ExpectRect(cells[4]->worldRect(), {105, 352}, {205, 412});
}

}  // namespace

namespace {

TEST(UIWorldToCanvas, MapsAWorldPointThroughTheCameraIntoCanvasUnits) {
    Engine engine;
    GameObject* eye = engine.scene().CreateObject("Camera");
    eye->transform().SetPosition({0, 10, 0});
    eye->transform().SetEulerAngles({90, 0, 0});  // straight down, +z up the screen
    Camera* camera = eye->AddComponent<Camera>();
    camera->orthographicSize = 5;  // 10 world units tall
    const Vec2 canvas{750, 1330};

    std::optional<Vec2> centre = WorldToCanvasPoint(*camera, {0, 0, 0}, canvas);
    // The result is empty for a point that cannot be mapped, so it is checked before being
    // dereferenced.
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 375, 1e-2f);
    EXPECT_NEAR(centre->y, 665, 1e-2f);
    std::optional<Vec2> up = WorldToCanvasPoint(*camera, {0, 0, 2.5f}, canvas);
    ASSERT_TRUE(up);
    // Ten world units fill 1330 canvas units, so 2.5 units along +z is a quarter of the height
    // above the centre.
    EXPECT_NEAR(up->y, 665 + 1330 / 4.f, 1e-2f);

    // A camera drawing into the left half of the screen maps into that half.
    camera->rect = {0, 0, 0.5f, 1};
    // The centre of the left half is a quarter of the full width: 750 / 4 = 187.5.
    EXPECT_NEAR(WorldToCanvasPoint(*camera, {0, 0, 0}, canvas)->x, 187.5f, 1e-2f);
    EXPECT_FALSE(WorldToCanvasPoint(*camera, {0, 20, 0}, canvas));  // behind the camera
}

}  // namespace
