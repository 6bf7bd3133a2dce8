/*
 * Drives the UI with synthetic pointer input on a canvas and checks which object receives each
 * event and how the widgets react. A test builds nodes under the fixture's canvas, then either
 * raycasts at a point or sends pointer phases through the engine, and compares recorded events,
 * callback counts or widget state. Node positions are offsets from the parent's centre while
 * pointers use canvas coordinates, so a node at {100, 0} directly on the canvas is hit at (475,
 * 665). The last test also counts heap allocations over a run of pointer moves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/PointerScript.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UIFixtures.h"
#include "support/AllocationCounter.h"

using namespace nk;
using namespace nk::test;

namespace {

// Writes every event it gets as "<object>:<event>".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Keeps a reference, not a copy, so several recorders can share one log and a test sees the
    // order of events across objects.
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void OnPointerDown(const PointerEventData&) override { Log("down"); }
    void OnPointerUp(const PointerEventData&) override { Log("up"); }
    void OnPointerClick(const PointerEventData&) override { Log("click"); }
    void OnBeginDrag(const PointerEventData&) override { Log("begin"); }
    void OnDrag(const PointerEventData& e) override {
        // The cast drops any fraction, so the expected strings can be written with whole numbers
        // such as "drag 700".
        Log("drag " + std::to_string(static_cast<int>(e.position.x)));
    }
    void OnEndDrag(const PointerEventData&) override { Log("end"); }

private:
    void Log(const std::string& what) { log_.push_back(gameObject().name() + ":" + what); }
    std::vector<std::string>& log_;
};

// Member order matters: the canvas is built from the engine, so the engine must be declared first.
// The log is destroyed before the engine, which means a Recorder must not write to it while the
// scene is being torn down.
class UIEvents : public testing::Test {
protected:
    Engine engine;
    Canvas* canvas = MakeCanvas(engine);
    std::vector<std::string> log;

    // Canvas centre is (375, 665).
    RectTransform* Node(Component& parent, const std::string& name, Vec2 position, Vec2 size) {
        // The node comes with an Image, which the tests fetch with GetComponent without adding
        // one; that is what makes a bare node a raycast target.
        return MakeNode(engine, parent, name, position, size);
    }
    GameObject* HitAt(Vec2 p) {
        UISystem& ui = engine.Use<UISystem>();
        // Lays out before the raycast so that nodes created or switched since the last layout are
        // tested at their current rectangles; no frame has to run first.
        ui.Layout();
        return ui.Raycast(p);
    }
    std::string HitName(Vec2 p) {
        GameObject* hit = HitAt(p);
        // A miss gives a null object, turned into "none" so that hits and misses compare as plain
        // strings. No node in these tests may be called "none".
        return hit ? hit->name() : "none";
    }
};

TEST_F(UIEvents, TheTopmostTargetTakesTheHitThroughSiblingOrderMasksAndSwitches) {
    // Back covers x 175 to 575 and y 465 to 865. Front covers x 375 to 575 and y 565 to 765, so
    // (475, 665) lies in both, while (375, 800) is above Front and only in Back.
    RectTransform* back = Node(*canvas, "Back", {0, 0}, {400, 400});
    RectTransform* front = Node(*canvas, "Front", {100, 0}, {200, 200});
    RectTransform* child = Node(*back, "BackChild", {-100, 0}, {100, 100});
    EXPECT_EQ(HitName({475, 665}), "Front");      // later sibling over earlier
    EXPECT_EQ(HitName({275, 665}), "BackChild");  // child over parent
    EXPECT_EQ(HitName({375, 800}), "Back");
    EXPECT_EQ(HitName({10, 10}), "none");

    // Three separate ways to leave the hit test: the image's raycastTarget flag, an inactive
    // object and a disabled Image. In each case the hit falls through to what lies behind instead
    // of being lost. The child is reactivated before its Image is disabled, so the last check
    // depends on the component alone.
    front->gameObject().GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(HitName({475, 665}), "Back");
    child->gameObject().SetActive(false);
    EXPECT_EQ(HitName({275, 665}), "Back");
    child->gameObject().SetActive(true);
    child->gameObject().GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(HitName({275, 665}), "Back");

    // A child sticking out of a mask takes hits only inside the mask's rect.
    RectTransform* window = Node(*canvas, "Window", {0, -400}, {200, 100});
    window->gameObject().AddComponent<Mask>();
    Node(*window, "Content", {0, 0}, {600, 60});
    // Window spans x 275 to 475, its Content x 75 to 675. The point x 600 is therefore on Content
    // but outside the mask.
    EXPECT_EQ(HitName({375, 265}), "Content");
    EXPECT_EQ(HitName({600, 265}), "none");
    // The same node unmasked sticks out and takes the hit.
    window->gameObject().GetComponent<Mask>()->SetEnabled(false);
    EXPECT_EQ(HitName({600, 265}), "Content");
}

TEST_F(UIEvents, TapsGoToTheNearestHandlerAndClickOnlyOverThePressedOne) {
    RectTransform* panel = Node(*canvas, "Panel", {0, 0}, {400, 400});
    panel->gameObject().AddComponent<Recorder>(log);
    Node(*panel, "Icon", {0, 0}, {100, 100});  // no handler: its parent takes the tap
    RectTransform* other = Node(*canvas, "Other", {0, 400}, {100, 100});
    other->gameObject().AddComponent<Recorder>(log);

    Tap(engine, {375, 665});
    // The click comes after the up, and the order is part of what is checked.
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:down", "Panel:up", "Panel:click"}));

    log.clear();
    // Other's centre is (375, 1065). Panel gets the up because it took the down; Other hears
    // nothing, and neither gets a click.
    Press(engine, PointerPhase::Down, {375, 665});
    Press(engine, PointerPhase::Up, {375, 1065});  // released over another handler
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:down", "Panel:up"}));
}

TEST_F(UIEvents, DragsGoToTheHandlerUnderTheFingerAtDownPastTheThreshold) {
    RectTransform* pad = Node(*canvas, "Pad", {0, 0}, {200, 200});
    pad->gameObject().AddComponent<Recorder>(log);
    Press(engine, PointerPhase::Down, {375, 665});
    Press(engine, PointerPhase::Move, {380, 665});  // within the threshold: no drag yet
    // This single move both starts the drag and reports it, hence "begin" followed at once by
    // "drag 700". The earlier move of 5 units leaves no trace in the log.
    Press(engine, PointerPhase::Move, {700, 665});  // off the pad: still its drag
    Press(engine, PointerPhase::Up, {700, 665});
    EXPECT_EQ(log, (std::vector<std::string>{"Pad:down", "Pad:begin", "Pad:drag 700", "Pad:up",
                                             "Pad:end"}));
}

TEST_F(UIEvents, AButtonClicksWhileInteractableAndShowsItIsHeld) {
    RectTransform* rect = Node(*canvas, "Play", {0, 0}, {200, 100});
    Button* button = rect->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Image* image = rect->gameObject().GetComponent<Image>();
    // A frame runs before the resting tint is compared, so the button has had its chance to colour
    // the image.
    engine.Frame(1 / 60.f);
    EXPECT_EQ(image->tint, button->normalColor);

    Press(engine, PointerPhase::Down, {375, 665});
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(image->tint, button->pressedColor);
    Press(engine, PointerPhase::Up, {375, 665});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint, button->normalColor);

    // Switching interactable off must stop the callback and change the tint: the count stays at 1
    // from the earlier click.
    button->interactable = false;
    Tap(engine, {375, 665});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint, button->disabledColor);
}

TEST_F(UIEvents, AToggleGroupKeepsOneOn) {
    GameObject* groupObject = engine.scene().CreateObject("Tabs", &canvas->transform());
    ToggleGroup* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The tabs are centred at x 175, 375 and 575, each 150 wide, so a tap at 575 can only land
        // on the third.
        RectTransform* rect =
            Node(*canvas, "Tab" + std::to_string(i), {-200.f + 200 * i, 0}, {150, 100});
        Toggle* t = rect->gameObject().AddComponent<Toggle>();
        t->SetGroup(group);
        // The index is captured by value because the loop variable is gone by the time the
        // listener runs; the vector outlives the taps and is taken by reference.
        t->onValueChanged.AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(toggles[0]->isOn());  // a group that must keep one on starts with the first

    // Drops whatever the group's initial choice reported, so that only the tap's changes are
    // compared.
    changes.clear();
    Tap(engine, {575, 665});
    // The old toggle reports off before the new one reports on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_EQ(group->ActiveToggle(), toggles[2]);
    Tap(engine, {575, 665});  // the one on stays on
    EXPECT_TRUE(toggles[2]->isOn());

    // With switching off allowed, the same tap that was ignored a moment ago now leaves the group
    // with no active toggle.
    group->allowSwitchOff = true;
    Tap(engine, {575, 665});
    EXPECT_EQ(group->ActiveToggle(), nullptr);

    // A toggle outside a group flips on each tap and hides its check mark while off.
    RectTransform* sound = Node(*canvas, "Sound", {0, 400}, {100, 100});
    Toggle* alone = sound->gameObject().AddComponent<Toggle>();
    // The check mark stays a child of the toggle and is hidden through its tint's alpha, 1 while
    // on and 0 while off.
    alone->graphic = Node(*sound, "Check", {0, 0}, {60, 60})->gameObject().GetComponent<Image>();
    Tap(engine, {375, 1065});
    EXPECT_TRUE(alone->isOn());
    EXPECT_EQ(alone->graphic->tint.a, 1.f);
    Tap(engine, {375, 1065});
    EXPECT_FALSE(alone->isOn());
    EXPECT_EQ(alone->graphic->tint.a, 0.f);
}

TEST_F(UIEvents, ASliderFollowsTheFingerAlongItsTrack) {
    RectTransform* rect = Node(*canvas, "Volume", {0, 0}, {400, 88});
    Slider* slider = rect->gameObject().AddComponent<Slider>();
    RectTransform* fill = Node(*rect, "Fill", {0, 0}, {0, 0});
    fill->Stretch();
    slider->fillRect = fill;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    // The track runs from x 175 to 575.
    Press(engine, PointerPhase::Down, {275, 665});
    // (275 - 175) / 400 = 0.25, and likewise x 475 gives 0.75. Only x counts: the next move also
    // shifts y to 700 without effect.
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    Press(engine, PointerPhase::Move, {475, 700});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    Press(engine, PointerPhase::Move, {900, 700});  // past the end stays at the end
    Press(engine, PointerPhase::Up, {900, 700});
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    // Three entries for four pointer events: the release at the same x reports no further change.
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f, 1.f}));

    // The fill covers the track up to the value once laid out.
    slider->SetValue(0.5f);
    // The fill's rectangle is only read after a layout; at 0.5 it ends at 175 + 0.5 * 400 = 375.
    engine.Use<UISystem>().Layout();
    EXPECT_FLOAT_EQ(fill->worldRect().min.x, 175);
    EXPECT_FLOAT_EQ(fill->worldRect().max.x, 375);
}

}  // namespace

namespace {

TEST_F(UIEvents, AScriptedTapPressesTheCentreOfTheNamedObject) {
    RectTransform* panel = Node(*canvas, "Panel", {0, -300}, {300, 300});
    RectTransform* play = Node(*panel, "Play", {100, 50}, {88, 88});
    Button* button = play->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    UISystem& ui = engine.Use<UISystem>();
    // The locator turns an object path into a canvas point when the script is played. It refers to
    // the UI system, which the engine owns.
    engine.input().SetTapLocator([&ui](std::string_view path) { return ui.DesignPointOf(path); });
    std::string error;
    auto script = PointerScript::Parse("0 tap Canvas/Panel/Play\n0 tap Canvas/Nowhere\n", error);
    ASSERT_TRUE(script) << error;
    engine.input().SetScript(std::move(*script));
    LogCapture log;
    engine.Frame(1 / 60.f);
    EXPECT_EQ(clicks, 1);
    // The two events are the down and up of the first tap. The tap on the unknown path produces no
    // event, only the log line checked below.
    ASSERT_EQ(engine.input().events().size(), 2u);
    // Panel's centre is (375, 365); Play's offset of {100, 50} from it gives (475, 415).
    EXPECT_EQ(engine.input().events()[0].position, (Vec2{475, 415}));
    EXPECT_TRUE(log.Contains("'Canvas/Nowhere' is not on screen"));
}

}  // namespace

namespace {

TEST_F(UIEvents, ASteadyFrameOfLayoutEventsAndDrawingAllocatesNothing) {
    RenderSystem& render = engine.Use<RenderSystem>();
    // The list covers y 365 to 965. Items step down by 40, so the last four lie wholly below it
    // and are clipped by the mask, some of them behind the slider, which is a later sibling.
    RectTransform* list = Node(*canvas, "List", {0, 0}, {600, 600});
    list->gameObject().AddComponent<Mask>();
    for (int i = 0; i < 20; ++i)
        Node(*list, "Item", {0, 300.f - 40 * i}, {500, 36})->gameObject().AddComponent<Button>();
    RectTransform* track = Node(*canvas, "Volume", {0, -400}, {400, 88});
    Slider* slider = track->gameObject().AddComponent<Slider>();
    int changes = 0;
    slider->onValueChanged.AddListener([&](float) { ++changes; });

    // The press and five moves are a warm-up: buffers that grow on first use may allocate here,
    // before the count is taken.
    Press(engine, PointerPhase::Down, {200, 265});
    for (int i = 0; i < 5; ++i) Press(engine, PointerPhase::Move, {250.f + i, 265});
    const long before = AllocationCount();
    // x runs from 300 to 445, inside the track's 175 to 575, so each move changes the value. A
    // move past the end would leave it unchanged and test less.
    for (int i = 0; i < 30; ++i) Press(engine, PointerPhase::Move, {300.f + 5 * i, 265});
    EXPECT_EQ(AllocationCount() - before, 0);
    // Guards against an empty success: zero allocations mean nothing unless the slider really
    // moved and something was drawn.
    EXPECT_GT(changes, 30);
    EXPECT_GT(render.stats().draws, 0);
}

}  // namespace
