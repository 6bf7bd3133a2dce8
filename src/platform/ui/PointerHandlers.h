#pragma once
// What a UI component implements to receive pointer events from the UI system. Down, up
// and click go to the topmost hit node or its nearest parent that handles them; drags go
// to the handler that was under the finger when it went down.
//
//   class Knob : public nk::Component, public nk::IPointerClickHandler {
//       void OnPointerClick(const nk::PointerEventData& e) override { ... }
//   };

#include "platform/math/Vec.h"

namespace nk {

class GameObject;

struct PointerEventData {
    Vec2 position;              // canvas units of the canvas being handled
    Vec2 delta;                 // movement since the previous event
    Vec2 pressPosition;         // where the pointer went down
    GameObject* hit = nullptr;  // the node under the pointer, if any
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// Up over the same handler that took the down.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

// The pointer moved past the drag threshold while held down.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};

// Makes its node the drag target; each move after the threshold.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace nk
