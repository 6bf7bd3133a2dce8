#pragma once
// Records that carry several values in one event payload. `Event` is shared by reference
// (dispatch it as std::shared_ptr<Event<...>>); `GameEvent` is a value copied into the
// payload.

#include <utility>

namespace Core {

template <class... T>
class Event;

template <class A, class B>
class Event<A, B> {
public:
    Event(A value1, B value2) : Value1(std::move(value1)), Value2(std::move(value2)) {}
    A Value1;
    B Value2;
};

template <class A, class B, class C>
class Event<A, B, C> {
public:
    Event(A value1, B value2, C value3)
        : Value1(std::move(value1)), Value2(std::move(value2)), Value3(std::move(value3)) {}
    A Value1;
    B Value2;
    C Value3;
};

template <class A, class B, class C, class D>
class Event<A, B, C, D> {
public:
    Event(A value1, B value2, C value3, D value4)
        : Value1(std::move(value1)),
          Value2(std::move(value2)),
          Value3(std::move(value3)),
          Value4(std::move(value4)) {}
    A Value1;
    B Value2;
    C Value3;
    D Value4;
};

template <class... T>
struct GameEvent;

template <class A, class B>
struct GameEvent<A, B> {
    GameEvent(A value1, B value2) : Value1(std::move(value1)), Value2(std::move(value2)) {}
    A Value1;
    B Value2;
};

template <class A, class B, class C>
struct GameEvent<A, B, C> {
    GameEvent(A value1, B value2, C value3)
        : Value1(std::move(value1)), Value2(std::move(value2)), Value3(std::move(value3)) {}
    A Value1;
    B Value2;
    C Value3;
};

}  // namespace Core
