#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Window.h"

using namespace nk;

namespace {

void PushKey(Uint32 type, SDL_Scancode code, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

void Pump(Window& window, Engine& engine) {
    std::vector<WindowEvent> events;
    window.PollEvents(events);
    for (const WindowEvent& e : events) Window::Forward(e, engine);
    engine.Frame(1.f / 60);
}

TEST(WindowKeys, KeysReachTheInputOncePerPressAndFocusLossLetsGo) {
    std::string why;
    std::unique_ptr<Window> window;
    {
        LogCapture quiet;
        window = Window::Create(75, 133, true, &why);
    }
    if (!window) GTEST_SKIP() << "no offscreen window: " << why;
    Engine engine;
    Pump(*window, engine);  // whatever the new window reported first

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    Pump(*window, engine);
    EXPECT_TRUE(engine.input().keyHeld(Key::W));
    EXPECT_TRUE(engine.input().keyPressed(Key::Right));

    // Held keys repeat their down; that is no new press. By position: the key where W
    // sits on the keyboard steers whatever letter the layout gives it.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT, true);
    PushKey(SDL_KEYUP, SDL_SCANCODE_W, SDLK_z);
    Pump(*window, engine);
    EXPECT_FALSE(engine.input().keyPressed(Key::Right));
    EXPECT_FALSE(engine.input().keyHeld(Key::W));

    // The key-up of a key held while the window loses focus never comes.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    focus.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&focus);
    Pump(*window, engine);
    EXPECT_FALSE(engine.input().keyHeld(Key::Right));

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    Pump(*window, engine);
    EXPECT_TRUE(engine.quitRequested()) << "Escape still quits";
}

}  // namespace
