/*
 * Opens an SDL window with an OpenGL ES context, turns SDL's events into the game's own and passes
 * them to the engine. Sizes flow one way: UpdateSize reads the window and framebuffer sizes and
 * derives the canvas area, which ToCanvas uses for pointer positions and ApplyTo hands to the
 * render system. PollEvents only translates and collects; nothing reaches the engine until Forward
 * is called with an event. Which pointer is primary is remembered between polls, so a drag can
 * span many calls. SDL's video subsystem is started by Create and stopped by the destructor.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"

namespace nk {
namespace {

// By position on the keyboard, so that WASD steers the same on any layout.
std::optional<Key> GameKey(SDL_Scancode code) {
    // Scancodes name the physical key, unlike the keysym that PollEvents checks for Escape. A key
    // not listed here yields nothing and so never becomes a key event.
    switch (code) {
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_P:
            return Key::P;
        default:
            return std::nullopt;
    }
}

// Logs first, because the text is then moved into the caller's string. Callers build the message
// from SDL_GetError before a half-made window is destroyed, so the cleanup cannot overwrite the
// reason.
std::unique_ptr<Window> Fail(std::string* error, std::string why) {
    Log::Error("Window: " + why);
    if (error) *error = std::move(why);
    return nullptr;
}

}  // namespace

#if defined(__EMSCRIPTEN__)
// A phone's screen has up to three pixels a CSS pixel; the game draws at most two, which
// looks as sharp at arm's length and leaves the GPU half the pixels.
constexpr double kMaxPixelRatio = 2;
#endif

bool Window::HasDisplay() {
#if defined(__EMSCRIPTEN__)
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (wayland && *wayland);
}

std::unique_ptr<Window> Window::Create(int width, int height, bool offscreen, std::string* error) {
    // Without a display SDL would try Wayland and X first and print noise before its own
    // fallback; ask for the offscreen driver directly.
    offscreen = offscreen || !HasDisplay();
    // SDL picks its video driver while the subsystem starts, so the hint has to come before the
    // init call.
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Fail(error, std::string("cannot start video: ") + SDL_GetError());

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // At least 1 each way, since the fit below divides by both.
    int w = std::max(width, 1), h = std::max(height, 1);
    Uint32 flags = SDL_WINDOW_OPENGL;
#if defined(__EMSCRIPTEN__)
    // The page's style sizes the canvas (resizable: SDL follows it); UpdateSize sets how
    // many pixels it draws, so SDL is not asked for the device's full pixel ratio.
    flags |= SDL_WINDOW_RESIZABLE;
#else
    // An offscreen window skips the fitting and the high-DPI flag, either of which could change
    // the number of pixels it draws.
    if (!offscreen) {
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            // Keep the portrait shape; leave room for the title bar.
            float fit = std::min({1.f, usable.w * 0.95f / w, usable.h * 0.9f / h});
            // One factor for both sides keeps the shape, and its limit of 1 means the window only
            // ever shrinks. For 750x1330 on a usable area of 1920x1040 the height decides: 936 /
            // 1330 is about 0.704, giving 528x936.
            w = static_cast<int>(std::lround(w * fit));
            h = static_cast<int>(std::lround(h * fit));
        }
    }
#endif
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Window> window(new Window());
    // Holds the outcome, not the request: it is also true when a visible window was asked for but
    // no display was found.
    window->offscreen_ = offscreen;
    window->window_ =
        SDL_CreateWindow("Nightknife", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    // From here on the window's destructor releases what was made, video included.
    if (!window->window_) return Fail(error, std::string("cannot open: ") + SDL_GetError());
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        return Fail(error, std::string("no OpenGL ES 3.0 context: ") + SDL_GetError());
    }
    // The swap interval applies to the current context, so this comes first. Offscreen, swaps do
    // not wait for a screen refresh.
    SDL_GL_MakeCurrent(window->window_, window->context_);
    SDL_GL_SetSwapInterval(offscreen ? 0 : 1);
    // SDL reports later size changes as events; this first call fills in the sizes before anyone
    // asks for them.
    window->UpdateSize();
    return window;
}

Window::~Window() {
    // The reverse of the order of creation. The checks matter when Create gives up halfway, as
    // either pointer may still be null then.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateSize() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
#if defined(__EMSCRIPTEN__)
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    // A 390x844 CSS pixel canvas on a screen with ratio 3 is drawn at ratio 2, as 780x1688. The
    // lower bound keeps a collapsed canvas from giving a size of zero.
    drawableWidth_ = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    drawableHeight_ = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    emscripten_set_canvas_element_size("#canvas", drawableWidth_, drawableHeight_);
#else
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
#endif
    // Derived from the drawable size, so the two must change together; ToCanvas and ApplyTo rely
    // on them matching.
    canvasRect_ = ScreenLayout::CanvasRect(drawableWidth_, drawableHeight_);
}

void Window::SetSafeInsets(const SafeInsets& insets) {
    insets_ = insets;
}

// Goes from window coordinates to framebuffer pixels, flips y, then scales the canvas area to the
// design size. For an 800x665 window with a 1600x1330 framebuffer the canvas is 750 wide at x =
// 425, so the point (400, 0) becomes (375, 1330). Nothing is clamped: a point on a side band lands
// outside 0 to 750, here x = -425 at the window's left edge.
Vec2 Window::ToCanvas(float windowX, float windowY) const {
    float sx = windowWidth_ > 0 ? static_cast<float>(drawableWidth_) / windowWidth_ : 1.f;
    float sy = windowHeight_ > 0 ? static_cast<float>(drawableHeight_) / windowHeight_ : 1.f;
    float px = windowX * sx;
    float pyUp = drawableHeight_ - windowY * sy;
    return {(px - canvasRect_.x) / canvasRect_.width * kDesignWidth,
            (pyUp - canvasRect_.y) / canvasRect_.height * kDesignHeight};
}

void Window::PollEvents(std::vector<WindowEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
#if !defined(__EMSCRIPTEN__)
                // A page is closed by its browser, never by the game: there Escape is no quit.
                if (down && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    out.push_back({WindowEventType::Back, {}});
#endif
                // A held key repeats its down; the game wants the press once.
                std::optional<Key> key = GameKey(e.key.keysym.scancode);
                // Only a down can be a repeat, so each release still gets through.
                if (key && !e.key.repeat) {
                    WindowEvent event{down ? WindowEventType::KeyDown : WindowEventType::KeyUp, {}};
                    event.key = *key;
                    out.push_back(event);
                }
                break;
            }
            case SDL_QUIT:
                out.push_back({WindowEventType::Quit, {}});
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        out.push_back({WindowEventType::FocusGained, {}});
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out.push_back({WindowEventType::FocusLost, {}});
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        out.push_back({WindowEventType::Minimized, {}});
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        out.push_back({WindowEventType::Restored, {}});
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Updated before the event is queued, so pointer events later in the same
                        // batch are already converted with the new size.
                        UpdateSize();
                        out.push_back({WindowEventType::Resized, {}});
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches also arrive as synthetic mouse events; the finger events carry them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                // Remembered so that motion is reported only during a drag; hovering produces no
                // events. The mouse counts as primary only while no finger holds that role.
                mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
                out.push_back(
                    {mouseDown_ ? WindowEventType::PointerDown : WindowEventType::PointerUp,
                     ToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), -1,
                     !primaryDown_});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                out.push_back(
                    {WindowEventType::PointerMove,
                     ToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), -1,
                     !primaryDown_});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                long long finger = static_cast<long long>(e.tfinger.fingerId);
                // SDL gives finger positions as fractions of the window, so they are scaled to
                // window coordinates before the conversion.
                Vec2 p = ToCanvas(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_);
                WindowEventType type = e.type == SDL_FINGERDOWN ? WindowEventType::PointerDown
                                       : e.type == SDL_FINGERUP ? WindowEventType::PointerUp
                                                                : WindowEventType::PointerMove;
                // The role is claimed before the event is built, so the first finger's own down is
                // already marked primary. A second finger cannot take it over while the first is
                // held.
                if (type == WindowEventType::PointerDown && !primaryDown_) {
                    primaryDown_ = true;
                    primaryFinger_ = finger;
                }
                bool primary = primaryDown_ && primaryFinger_ == finger;
                out.push_back({type, p, static_cast<int>(finger), primary});
                // Released only after the up has been queued as primary; otherwise Forward would
                // drop it and the engine would miss the end of the press. A finger still resting
                // on the screen is not promoted: the next finger to go down becomes primary.
                if (type == WindowEventType::PointerUp && primary) {
                    primaryDown_ = false;
                    primaryFinger_ = -1;
                }
                break;
            }
            default:
                break;
        }
    }
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

// Scales the insets by the same ratios as ToCanvas: with twice as many pixels as window units, a
// top inset of 44 becomes 88. The side bands are then taken off, so an inset that lies wholly over
// a band reaches the render system as zero.
void Window::ApplyTo(RenderSystem& render) const {
    render.SetScreen(drawableWidth_, drawableHeight_, canvasRect_);
    // Insets come in window coordinates; the canvas is measured in framebuffer pixels.
    const float sx = windowWidth_ > 0 ? static_cast<float>(drawableWidth_) / windowWidth_ : 1.f;
    const float sy = windowHeight_ > 0 ? static_cast<float>(drawableHeight_) / windowHeight_ : 1.f;
    const SafeInsets pixels{insets_.left * sx, insets_.top * sy, insets_.right * sx,
                            insets_.bottom * sy};
    render.SetSafeInsets(
        ScreenLayout::CanvasInsets(pixels, drawableWidth_, drawableHeight_, canvasRect_));
}

void Window::Forward(const WindowEvent& event, Engine& engine) {
    switch (event.type) {
        case WindowEventType::PointerDown:
        case WindowEventType::PointerMove:
        case WindowEventType::PointerUp:
            // Other fingers stop here, so the engine's input follows a single pointer.
            if (!event.primary) break;
            engine.input().Push({event.type == WindowEventType::PointerDown ? PointerPhase::Down
                                 : event.type == WindowEventType::PointerUp ? PointerPhase::Up
                                                                            : PointerPhase::Move,
                                 event.position});
            break;
        case WindowEventType::Quit:
        case WindowEventType::Back:
            engine.RequestQuit();
            break;
        case WindowEventType::FocusGained:
            engine.SendFocus(true);
            break;
        case WindowEventType::FocusLost:
            // The release of a held key may go to another window once focus is gone, which would
            // leave the key stuck down. The keys are let go before the engine is told of the lost
            // focus.
            engine.input().ReleaseKeys();
            engine.SendFocus(false);
            break;
        case WindowEventType::KeyDown:
        case WindowEventType::KeyUp:
            engine.input().Push(KeyEvent{event.key, event.type == WindowEventType::KeyDown});
            break;
        case WindowEventType::Minimized:
            engine.SendPause(true);
            break;
        case WindowEventType::Restored:
            engine.SendPause(false);
            break;
        // Nothing to pass on: PollEvents has already refreshed the sizes, and ApplyTo hands them
        // over before the next frame.
        case WindowEventType::Resized:
            break;
    }
}

}  // namespace nk
