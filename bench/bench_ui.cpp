// The UI toolkit's CPU side on a busy screen of 263 widgets (panels, a masked list, a grid of
// buttons with icons): laying it out, and laying out plus drawing it into the canvas batch
// (emit, batch, hand over) on the null backend, against the bare cost of batching the same
// number of ready-made quads. Every cell has a label and a price; the title bar a title.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DefaultFonts.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

#include "support/AllocationCounter.h"

namespace {

using namespace nk;

constexpr int kCells = 62;  // each a button image with an icon, a badge and a label
constexpr int kTopIcons = 11;

struct Screen {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    RenderSystem* render = &engine->Use<RenderSystem>();
    int widgets = 0;

    RectTransform* Node(Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size,
                        Color color) {
        GameObject* o = engine->scene().CreateObject("Node", parent);
        RectTransform* rect = o->AddComponent<RectTransform>();
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        o->AddComponent<Image>()->color = color;
        ++widgets;
        return rect;
    }

    Text* Label(Transform* parent, Vec2 anchor, Vec2 position, Vec2 size, std::string text) {
        GameObject* o = engine->scene().CreateObject("Label", parent);
        RectTransform* rect = o->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = anchor;
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        Text* label = o->AddComponent<Text>();
        label->text = std::move(text);
        label->fontSize = 22;
        label->alignment = TextAnchor::MiddleCenter;
        ++widgets;
        return label;
    }

    Screen() {
        // The shipped fonts, read from the system rather than the built content.
        engine->Use<DefaultFonts>().SetStack(
            FontStack{{Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                       Font::Load("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")}});
        GameObject* root = engine->scene().CreateObject("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        Transform* canvas = &root->transform();
        const Vec2 centre{0.5f, 0.5f};
        Node(canvas, {0, 0}, {1, 1}, {}, {}, {0.1f, 0.1f, 0.2f, 1});
        Node(canvas, {0, 1}, {1, 1}, {0, -60}, {0, 120}, {0.2f, 0.3f, 0.5f, 1});
        for (int i = 0; i < kTopIcons; ++i)
            Node(canvas, {0, 1}, {0, 1}, {50.f + 65 * i, -60}, {60, 60}, {1, 1, 1, 1});
        RectTransform* list = Node(canvas, centre, centre, {0, -40}, {700, 1000}, {0, 0, 0, 1});
        list->gameObject().AddComponent<Mask>();
        GridLayoutGroup* grid = list->gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = {160, 160};
        grid->spacing = {10, 10};
        grid->columnCount = 4;
        for (int i = 0; i < kCells; ++i) {
            RectTransform* cell = Node(&list->transform(), {}, {}, {}, {}, {0.3f, 0.6f, 0.8f, 1});
            cell->gameObject().AddComponent<Button>();
            Node(&cell->transform(), centre, centre, {}, {100, 100}, {1, 1, 1, 1});
            Node(&cell->transform(), {1, 1}, {1, 1}, {-20, -20}, {30, 30}, {1, 0, 0, 1});
            Label(&cell->transform(), {0.5f, 0}, {0, 20}, {150, 30},
                  "Skin " + std::to_string(i + 1) + " <color=#ffcc00>" +
                      std::to_string(500 * (i % 5 + 1)) + "</color>");
        }
        Label(canvas, {0.5f, 1}, {0, -60}, {400, 60}, "商店 Shop")->fontSize = 40;
        engine->Frame(1.f / 60);  // enables the canvas and hooks the UI into the renderer
        engine->Frame(1.f / 60);
    }
};

void Report(benchmark::State& state, const Screen& screen, long allocations) {
    state.counters["widgets"] = screen.widgets;
    state.counters["draws"] = screen.render->stats().draws;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}

void BM_UILayout(benchmark::State& state) {
    Screen screen;
    UISystem& ui = screen.engine->Use<UISystem>();
    long before = AllocationCount();
    for (auto _ : state) ui.Layout();
    Report(state, screen, AllocationCount() - before);
}

void BM_UILayoutAndDraw(benchmark::State& state) {
    Screen screen;
    long before = AllocationCount();
    for (auto _ : state) screen.render->Render();
    Report(state, screen, AllocationCount() - before);
}

// The floor: the same number of quads, already made, batched and handed to a mesh.
void BM_BareQuads(benchmark::State& state) {
    Screen screen;
    CanvasBatch batch;
    Mesh mesh("Bare");
    std::vector<CanvasRun> runs;
    const int quads = screen.widgets + 2;  // the mask marks and clears the stencil
    for (auto _ : state) {
        batch.Clear();
        for (int i = 0; i < quads; ++i)
            batch.Add(CanvasQuad::Rect({i * 1.f, 0}, {i + 10.f, 10}, Color::White()));
        batch.Build(mesh, runs);
        benchmark::DoNotOptimize(runs.data());
    }
}

BENCHMARK(BM_UILayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UILayoutAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Summary : benchmark::ConsoleReporter {
        double layout = 0, draw = 0, bare = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                if (r.benchmark_name() == "BM_UILayout") layout = r.GetAdjustedRealTime();
                if (r.benchmark_name() == "BM_UILayoutAndDraw") draw = r.GetAdjustedRealTime();
                if (r.benchmark_name() == "BM_BareQuads") bare = r.GetAdjustedRealTime();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.layout > 0 && reporter.draw > 0 && reporter.bare > 0)
        std::printf(
            "ui: %d widgets (images and texts): layout %.1f us, layout and draw %.1f us "
            "per frame; %.1fx the bare batching of one quad per widget; a 60 fps frame is "
            "16667 us\n",
            kCells * 4 + kTopIcons + 4, reporter.layout, reporter.draw,
            reporter.draw / reporter.bare);
    benchmark::Shutdown();
    return 0;
}
