/*
 * Feeds key events through the engine's input and checks what the keyboard stick makes of them: a
 * direction no longer than 1, and begin and end signals like those of a drag. The order is to push
 * keys, run a frame so the input takes them in, then update the stick and read it. Began and ended
 * describe the latest update, so the stick is updated after each frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "platform/engine/Engine.h"
#include "ui/panels/KeyboardStick.h"

using nk::Key;

namespace {

// One over the square root of two: the share of each axis when a direction of length 1 points
// diagonally.
constexpr float kDiagonal = 0.70710678f;

// The given keys become the whole set held, since all others are released first. A key that stays
// held is released and pressed again before the same frame.
void Hold(nk::Engine& engine, std::initializer_list<Key> keys) {
    engine.input().ReleaseKeys();
    for (Key k : keys) engine.input().Push(nk::KeyEvent{k, true});
    engine.Frame(1.f / 60);
}

TEST(KeyboardStick, HeldKeysGiveTheDirectionOfADrag) {
    struct Case {
        std::initializer_list<Key> keys;
        nk::Vec3 direction;
    };
    const Case cases[] = {
        {{Key::Up}, {0, 1, 0}},
        {{Key::S}, {0, -1, 0}},
        {{Key::Left}, {-1, 0, 0}},
        {{Key::D}, {1, 0, 0}},
        {{Key::Up, Key::Right}, {kDiagonal, kDiagonal, 0}},
        {{Key::S, Key::A}, {-kDiagonal, -kDiagonal, 0}},
        {{Key::Up, Key::W}, {0, 1, 0}},  // both ways of saying up are not a faster up
        {{Key::Up, Key::W, Key::D}, {kDiagonal, kDiagonal, 0}},
        {{Key::Left, Key::Right}, {0, 0, 0}},  // opposite keys cancel
        {{Key::W, Key::Down, Key::A}, {-1, 0, 0}},
        {{Key::Up, Key::Down, Key::Left, Key::Right}, {0, 0, 0}},
        {{Key::Space, Key::P}, {0, 0, 0}},  // not steering keys
    };
    nk::Engine engine;
    for (const Case& c : cases) {
        // A new stick for each case, so no direction or steering state carries over from the case
        // before.
        Core::KeyboardStick stick;
        Hold(engine, c.keys);
        stick.Update(engine.input());
        const nk::Vec3 d = stick.direction();
        SCOPED_TRACE(testing::Message() << "keys: " << c.keys.size() << ", expected "
                                        << c.direction.x << "," << c.direction.y);
        EXPECT_NEAR(d.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(d.y, c.direction.y, 1e-5f);
        EXPECT_EQ(d.z, 0);
        EXPECT_LE(d.Length(), 1.f + 1e-6f);
    }
}

TEST(KeyboardStick, SteeringBeginsAndEndsLikeADrag) {
    nk::Engine engine;
    Core::KeyboardStick stick;
    stick.Update(engine.input());
    EXPECT_FALSE(stick.began());
    EXPECT_FALSE(stick.ended());

    Hold(engine, {Key::W});
    stick.Update(engine.input());
    EXPECT_TRUE(stick.began()) << "the first key is the drag's begin";
    EXPECT_TRUE(stick.steering());

    Hold(engine, {Key::W, Key::D});
    stick.Update(engine.input());
    EXPECT_FALSE(stick.began()) << "a second key while steering begins nothing";

    // Letting go of W while D stays down changes the direction without ending the drag.
    Hold(engine, {Key::D});
    stick.Update(engine.input());
    EXPECT_FALSE(stick.ended());
    EXPECT_EQ(stick.direction(), (nk::Vec3{1, 0, 0}));

    Hold(engine, {});
    stick.Update(engine.input());
    EXPECT_TRUE(stick.ended());
    EXPECT_EQ(stick.direction(), nk::Vec3{});
    engine.Frame(1.f / 60);
    // Ended belongs to one update: another frame with nothing held must clear it.
    stick.Update(engine.input());
    EXPECT_FALSE(stick.ended()) << "it ends once";

    // A tap shorter than a frame still begins (and so starts the node) and ends at once.
    engine.input().Push(nk::KeyEvent{Key::Left, true});
    engine.input().Push(nk::KeyEvent{Key::Left, false});
    engine.Frame(1.f / 60);
    stick.Update(engine.input());
    EXPECT_TRUE(stick.began());
    EXPECT_TRUE(stick.ended());
    EXPECT_EQ(stick.direction(), nk::Vec3{});
}

}  // namespace
