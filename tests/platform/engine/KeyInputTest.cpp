#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/PointerScript.h"

using namespace nk;

namespace {

TEST(KeyInput, HeldFollowsTheLastEventAndAPressLastsOneFrame) {
    Engine engine;
    Input& input = engine.input();
    input.Push(KeyEvent{Key::W, true});
    engine.Frame(1.f / 60);
    EXPECT_TRUE(input.keyHeld(Key::W));
    EXPECT_TRUE(input.keyPressed(Key::W));
    EXPECT_FALSE(input.keyHeld(Key::A));

    // A second down of a held key (another source, a repeat) is no new press.
    input.Push(KeyEvent{Key::W, true});
    engine.Frame(1.f / 60);
    EXPECT_TRUE(input.keyHeld(Key::W));
    EXPECT_FALSE(input.keyPressed(Key::W));

    // A tap shorter than a frame still counts as a press, and leaves the key up.
    input.Push(KeyEvent{Key::Space, true});
    input.Push(KeyEvent{Key::Space, false});
    engine.Frame(1.f / 60);
    EXPECT_TRUE(input.keyPressed(Key::Space));
    EXPECT_FALSE(input.keyHeld(Key::Space));
    engine.Frame(1.f / 60);
    EXPECT_FALSE(input.keyPressed(Key::Space));

    // Letting go of everything also drops a press queued in the same frame.
    input.Push(KeyEvent{Key::Left, true});
    input.ReleaseKeys();
    engine.Frame(1.f / 60);
    EXPECT_FALSE(input.keyHeld(Key::W));
    EXPECT_FALSE(input.keyHeld(Key::Left));
}

TEST(KeyInput, ScriptedKeysArriveOnRealTime) {
    std::string error;
    auto script = PointerScript::Parse(
        "0.05 keydown right\n0.05 keydown space\n0.06 keyup space\n0.25 keyup right\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->size(), 4u);
    EXPECT_EQ((*script)[0].key->key, Key::Right);
    EXPECT_TRUE((*script)[0].key->down);

    Engine engine;
    engine.input().SetScript(std::move(*script));
    engine.clock().SetPaused(true);  // a paused game still hears the key that resumes it
    engine.Frame(0.1f);
    EXPECT_TRUE(engine.input().keyHeld(Key::Right));
    EXPECT_TRUE(engine.input().keyPressed(Key::Space));
    EXPECT_FALSE(engine.input().keyHeld(Key::Space));
    EXPECT_TRUE(engine.input().events().empty()) << "keys are no pointer events";
    engine.Frame(0.1f);
    EXPECT_TRUE(engine.input().keyHeld(Key::Right));
    engine.Frame(0.1f);
    EXPECT_FALSE(engine.input().keyHeld(Key::Right));

    for (const char* bad : {"1 keydown", "1 keydown q", "1 keyup space now", "1 keydown Space"}) {
        EXPECT_FALSE(PointerScript::Parse(std::string("0 keydown w\n") + bad, error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_NE(error.find("keydown|keyup <key>"), std::string::npos) << error;
    }
}

}  // namespace
