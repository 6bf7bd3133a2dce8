/*
 * Routes pointer events to scene nodes and feeds the canvases' quads to the renderer. Step
 * registers Draw as a canvas source once a render system exists, then, on frames with input
 * events, lays the canvases out and delivers each event. Layout rebuilds the draw order of root
 * canvases, which Draw walks forwards and Raycast backwards, so a Raycast needs a Layout before
 * it. Down picks the nodes that take the press, click and drag, and Move and Up keep sending to
 * those whatever lies under the pointer later.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawList.h"

namespace nk {
namespace {

// The space pointer positions arrive in and quads leave in; each canvas is scaled to and from it
// by its own size.
const Vec2 kDesign{Input::kCanvasWidth, Input::kCanvasHeight};

// Disabled components don't count, so an event passes over a node whose handler is off and goes on
// to its parents.
template <class Handler>
bool Handles(const GameObject& object) {
    for (const auto& c : object.components())
        if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
}

// The node itself or its nearest parent that takes this kind of event.
template <class Handler>
GameObject* HandlerOf(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (Handles<Handler>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Calls every enabled component of the object that implements Handler, not just the first. Each is
// tested when its turn comes, so one that an earlier handler disabled is skipped.
template <class Handler, class Call>
void Send(GameObject* target, Call call) {
    if (!target) return;
    // By index: a handler may add components to its object.
    const auto& components = target->components();
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->isActiveAndEnabled())
            if (auto* h = dynamic_cast<Handler*>(components[i].get())) call(*h);
}

}  // namespace

// The registered callback holds `this`, so it must be gone before the system is.
UISystem::~UISystem() {
    if (canvasSource_ == 0) return;
    if (auto* render = Engine::Instance().Find<RenderSystem>())
        render->RemoveCanvasSource(canvasSource_);
}

void UISystem::Step(float) {
    Engine& engine = Engine::Instance();
    // 0 means not registered yet: this is tried again each step until there is a render system.
    if (canvasSource_ == 0)
        if (auto* render = engine.Find<RenderSystem>()) {
            defaultMaterial_ = render->DefaultMaterial(Shader::kUI);
            canvasSource_ = render->AddCanvasSource([this](CanvasBatch& batch) { Draw(batch); });
        }
    // Without events nothing here needs the rectangles, and Draw lays out for itself.
    if (engine.input().events().empty()) return;
    Layout();
    for (const PointerEvent& e : engine.input().events()) HandlePointer(e);
}

void UISystem::Add(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void UISystem::Remove(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

// Without a render system a design unit counts as one pixel.
Vec2 UISystem::screenPixels() const {
    if (auto* render = Engine::Instance().Find<RenderSystem>()) {
        const PixelRect& r = render->canvasRect();
        return {static_cast<float>(r.width), static_cast<float>(r.height)};
    }
    return kDesign;
}

// Equal orders are never swapped: 5, 1, 5 becomes 1, 5, 5 with the two fives as they were enabled.
void UISystem::SortCanvases() {
    // A canvas inside another is one of its nodes, not a root of its own.
    drawOrder_.clear();
    for (Canvas* c : canvases_) {
        Transform* parent = c->transform().parent();
        if (!parent || !parent->gameObject().GetComponentInParent<Canvas>())
            drawOrder_.push_back(c);
    }
    // A few canvases: an insertion sort keeps enabling order among equals and allocates
    // nothing (a stable sort takes a buffer every frame).
    for (size_t i = 1; i < drawOrder_.size(); ++i)
        for (size_t j = i; j > 0 && drawOrder_[j]->sortingOrder < drawOrder_[j - 1]->sortingOrder;
             --j)
            std::swap(drawOrder_[j], drawOrder_[j - 1]);
}

void UISystem::Layout() {
    SortCanvases();
    const Vec2 screen = screenPixels();
    for (Canvas* c : drawOrder_) c->Layout(screen);
}

void UISystem::Draw(CanvasBatch& batch) {
    // Laid out again, since Step does so only on frames with events and handlers may have changed
    // the nodes after that.
    Layout();
    const Vec2 screen = screenPixels();
    for (Canvas* c : drawOrder_) {
        Vec2 size = c->size();
        // On a canvas 1500 units wide x shrinks by 750 / 1500 = 0.5; with a screen 1125 pixels
        // wide, text gets 1125 / 1500 = 0.75 pixels per unit. The width alone sets that figure.
        UIDrawList out(batch, {kDesign.x / size.x, kDesign.y / size.y}, screen.x / size.x,
                       c->minTextPixels);
        c->Draw(out, stencils_, defaultMaterial_);
    }
}

GameObject* UISystem::Raycast(Vec2 designPoint, Vec2* canvasPoint) {
    // Last drawn is on top, so it is asked first.
    for (size_t i = drawOrder_.size(); i-- > 0;) {
        Canvas& c = *drawOrder_[i];
        Vec2 p{designPoint.x * c.size().x / kDesign.x, designPoint.y * c.size().y / kDesign.y};
        // Written before the test: after a miss it holds the point in the units of the last canvas
        // tried.
        if (canvasPoint) *canvasPoint = p;
        if (GameObject* hit = c.Raycast(p)) return hit;
    }
    return nullptr;
}

std::optional<Vec2> UISystem::DesignPointOf(std::string_view path) {
    const GameObject* node = Engine::Instance().scene().Find(path);
    if (!node || !node->activeInHierarchy()) return std::nullopt;
    const RectTransform* rect = node->GetComponent<RectTransform>();
    // The outermost canvas sets the units.
    const Canvas* root = nullptr;
    for (const Transform* t = &node->transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    if (!rect || !root || !root->isActiveAndEnabled()) return std::nullopt;
    // Brings the rectangle and the canvas size up to date before they are read.
    Layout();
    const Vec2 centre = rect->worldRect().center();
    // The reverse of Raycast's scaling: x = 300 on a canvas 1500 units wide gives 300 * 750 / 1500
    // = 150.
    return Vec2{centre.x * kDesign.x / root->size().x, centre.y * kDesign.y / root->size().y};
}

void UISystem::HandlePointer(const PointerEvent& event) {
    switch (event.phase) {
        case PointerPhase::Down:
            return Down(event.position);
        case PointerPhase::Move:
            return Move(event.position);
        case PointerPhase::Up:
            return Up(event.position);
    }
}

void UISystem::Down(Vec2 designPoint) {
    PointerEventData e;
    e.hit = Raycast(designPoint, &e.position);
    e.pressPosition = e.position;
    pressed_ = true;
    dragging_ = false;
    pressPosition_ = lastPosition_ = e.position;
    // A node that only takes clicks still counts as pressed, so its up arrives.
    GameObject* press = HandlerOf<IPointerDownHandler>(e.hit);
    press_ = press ? press : HandlerOf<IPointerClickHandler>(e.hit);
    click_ = HandlerOf<IPointerClickHandler>(e.hit);
    // Looked up apart from the press, so a button inside a list can take the press while the list
    // takes the drag.
    drag_ = HandlerOf<IDragHandler>(e.hit);
    Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void UISystem::Move(Vec2 designPoint) {
    if (!pressed_) return;
    PointerEventData e;
    e.hit = Raycast(designPoint, &e.position);
    e.pressPosition = pressPosition_;
    // Measured from the last move, even before a drag begins. Two moves of 6 units the same way:
    // the first stays under the threshold of 10, the second begins the drag at 12 with a delta of
    // 6.
    e.delta = e.position - lastPosition_;
    lastPosition_ = e.position;
    if (!drag_.get()) return;
    if (!dragging_) {
        if ((e.position - pressPosition_).Length() < kDragThreshold) return;
        dragging_ = true;
        e.dragging = true;
        Send<IBeginDragHandler>(drag_.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        // A drag taken by another node (a list under a button) ends the press: no click.
        if (press_.get() != drag_.get()) {
            Send<IPointerUpHandler>(press_.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            press_ = nullptr;
            click_ = nullptr;
        }
    }
    // The move that begins a drag comes through here too, so OnBeginDrag is followed at once by
    // OnDrag.
    e.dragging = true;
    Send<IDragHandler>(drag_.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void UISystem::Up(Vec2 designPoint) {
    if (!pressed_) return;
    PointerEventData e;
    e.hit = Raycast(designPoint, &e.position);
    e.pressPosition = pressPosition_;
    e.delta = e.position - lastPosition_;
    e.dragging = dragging_;
    pressed_ = false;
    Send<IPointerUpHandler>(press_.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* click = click_.get();
    // The release must lead to the same click handler as the press: sliding off a button cancels
    // the click, sliding between its children doesn't. A drag taken by the pressed node itself
    // leaves the click possible.
    if (click && HandlerOf<IPointerClickHandler>(e.hit) == click)
        Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (dragging_) Send<IEndDragHandler>(drag_.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    dragging_ = false;
    press_ = click_ = drag_ = nullptr;
}

}  // namespace nk
