#pragma once
// A GoogleTest fixture with an engine that draws through the GL backend into an offscreen
// window of the suite's size. The window lives for the suite; a test is skipped where the
// machine has no GLES 3 context.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/GlBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace nk::test {

template <int Width, int Height>
class GlFixture : public testing::Test {
protected:
    static inline std::unique_ptr<Window> window;
    static inline std::string whyNot;

    static void SetUpTestSuite() {
        LogCapture quiet;
        window = Window::Create(Width, Height, true, &whyNot);
    }
    static void TearDownTestSuite() { window.reset(); }

    // A suite that adds to this checks IsSkipped() after calling it.
    void SetUp() override {
        if (!window) GTEST_SKIP() << "no offscreen GLES 3 context: " << whyNot;
        engine = std::make_unique<Engine>();
        std::string error;
        auto backend = GlBackend::Create(&error);
        if (!backend) GTEST_SKIP() << "GL backend unavailable: " << error;
        render = &engine->Use<RenderSystem>();
        render->UseBackend(std::move(backend));
        window->ApplyTo(*render);
    }
    void TearDown() override { engine.reset(); }  // GL objects go while the context lives

    std::unique_ptr<Engine> engine;
    RenderSystem* render = nullptr;
};

}  // namespace nk::test
