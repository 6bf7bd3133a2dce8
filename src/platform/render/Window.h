#pragma once
// The game's window: portrait, the 750x1330 design size scaled to fit the display,
// resizable, with an OpenGL ES 3.0 context. The canvas fills a portrait window and keeps
// bands at the sides of a wider one (ScreenLayout); pointer events arrive in canvas units.
// Offscreen (or without a display) it renders into a hidden surface of exactly the
// requested size, which tests and screenshots use.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/math/Vec.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/ScreenLayout.h"

struct SDL_Window;

namespace nk {

class Engine;
class RenderSystem;

enum class WindowEventType {
    PointerDown,
    PointerMove,
    PointerUp,
    Quit,
    Back,  // Escape on a keyboard, the back button on a phone
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    Resized,
    KeyDown,
    KeyUp,
};

struct WindowEvent {
    WindowEventType type;
    Vec2 position;         // canvas units, origin bottom-left, y up (pointer events)
    int pointer = -1;      // -1 the mouse, otherwise a touch finger
    bool primary = true;   // the first pointer down; the game follows this one
    Key key = Key::Space;  // key events
};

class Window {
public:
    static constexpr int kDesignWidth = 750;
    static constexpr int kDesignHeight = 1330;

    // Whether a desktop display is there to open a visible window on.
    static bool HasDisplay();
    // Null (with the reason logged and in `error`) when no window or context can be made.
    static std::unique_ptr<Window> Create(int width, int height, bool offscreen,
                                          std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends what happened since the last call.
    void PollEvents(std::vector<WindowEvent>& out);
    void Swap();

    bool offscreen() const { return offscreen_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    // Where the canvas sits in the framebuffer, in pixels from the bottom-left.
    PixelRect canvasRect() const { return canvasRect_; }
    // Canvas units of a point given in window coordinates (origin top-left).
    Vec2 ToCanvas(float windowX, float windowY) const;

    // The screen edges to keep controls clear of, in window coordinates (CSS pixels in a
    // page, which reads them from env(safe-area-inset-*)); zero unless told.
    void SetSafeInsets(const SafeInsets& insets);

    // Hands the window's size and safe insets to the render system; call before each frame.
    void ApplyTo(RenderSystem& render) const;
    // Pointer events of the primary pointer and the game's keys go to the engine's input;
    // minimise and focus become the application events (a lost focus lets go of the held
    // keys); quit and back ask the engine to stop (whoever runs the loop then sends the quit
    // event once).
    static void Forward(const WindowEvent& event, Engine& engine);

private:
    Window() = default;
    void UpdateSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    int windowWidth_ = 0, windowHeight_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    PixelRect canvasRect_;
    SafeInsets insets_;  // window coordinates
    long long primaryFinger_ = -1;
    bool primaryDown_ = false;
    bool mouseDown_ = false;
};

}  // namespace nk
