#include "app/WebLoop.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <atomic>
#include <string>

#include "app/StateReport.h"
#include "config/GameSetting.h"
#include "platform/io/Files.h"
#include "platform/io/WebStorage.h"
#include "platform/log/Log.h"

namespace app {
namespace {

std::unique_ptr<Game>& TheGame() {
    static std::unique_ptr<Game> game;
    return game;
}

// A page is never stopped by a signal; it ends when the game quits or the page closes.
const std::atomic<bool> kNoStop{false};

void Finish(int code) {
    emscripten_cancel_main_loop();
    // The quit has saved; what it wrote goes back to the browser's storage.
    nk::WebStorage::Persist();
    nk::Log::Info("the game ended with code " + std::to_string(code));
    TheGame().reset();
}

void OneFrame() {
    if (!TheGame()->Step(kNoStop)) Finish(TheGame()->End());
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!TheGame()) return EM_FALSE;
    nk::Engine& engine = TheGame()->engine();
    if (event->hidden) {
        // The browser stops the frames of a hidden page, and may end it there: this is the
        // last sure moment to save.
        engine.input().ReleaseKeys();
        engine.SendPause(true);
        nk::WebStorage::Persist();
    } else {
        engine.SendPause(false);
    }
    return EM_FALSE;
}

// What --report-state writes at exit, asked for at any moment: Module.stateReport() in the
// page gives it as an object (tests wait on it for the HUD), null before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nk_state_report() {
    static std::string text;
    text = TheGame() ? BuildStateReport(TheGame()->engine()).dump() : "null";
    return text.c_str();
}

// The page's safe-area insets (env(safe-area-inset-*), in CSS pixels): Module.setSafeInsets
// (top, right, bottom, left) in the page hands them over, at start and on every resize.
extern "C" EMSCRIPTEN_KEEPALIVE void nk_set_safe_insets(double top, double right, double bottom,
                                                        double left) {
    if (!TheGame()) return;
    TheGame()->SetSafeInsets({static_cast<float>(left), static_cast<float>(top),
                              static_cast<float>(right), static_cast<float>(bottom)});
}

// The run settings' environment variables one by one (null past the last), for the page's
// run-settings.json (RunSettings.js): it is asked before main, so it reads constant data only.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nk_environment_name(int index) {
    return index < 0 ? nullptr : Core::GameSetting::EnvironmentName(static_cast<size_t>(index));
}

void Start(void*) {
    if (std::optional<int> code = TheGame()->Begin()) {
        nk::Log::Error("the game could not start (code " + std::to_string(*code) + ")");
        TheGame().reset();
        return;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    EM_ASM(
        Module.stateReport =
            function() { return JSON.parse(UTF8ToString(Module._nk_state_report())); };
        Module.setSafeInsets = function(
            top, right, bottom, left) { Module._nk_set_safe_insets(top, right, bottom, left); };
        if (Module.onSafeInsetsReady) Module.onSafeInsetsReady(););
    // 0: as often as the browser draws (requestAnimationFrame); the call returns at once.
    emscripten_set_main_loop(OneFrame, 0, EM_FALSE);
}

}  // namespace

void RunInPage(std::unique_ptr<Game> game) {
    TheGame() = std::move(game);
    nk::WebStorage::Open(nk::Files::DataFolder(), Start, nullptr);
}

}  // namespace app
