// Text on the CPU: re-laying out a HUD's worth of cached text every frame (what a text
// that changes each frame costs), and filling the glyph cache with a Chinese screen's
// glyphs the first time they show.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/FontStack.h"
#include "platform/ui/GlyphCache.h"
#include "platform/ui/TextGenerator.h"

#include "support/AllocationCounter.h"

namespace {

using namespace nk;

// Both benchmarks take their fonts from one stack, loaded on first use, and skip themselves when
// it does not hold both fonts. The layout benchmark fills its glyph cache before timing, so it
// measures layout alone. The other starts each iteration with an empty cache, so it measures the
// filling.
const FontStack* Fonts() {
    static const FontStack fonts{{Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                                  Font::Load("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")}};
    return fonts.fonts().size() == 2 ? &fonts : nullptr;
}

// Mixes two scripts, a colour tag and a line break, so one layout covers markup and both fonts.
const char* kParagraph =
    "Stay out of the guards' view cones. Knife them from behind, then reach the portal "
    "before time runs out. <color=#e192ff>12</color>/30 "
    "躲开守卫的视线，从背后出手，在时间用完之前到达传送门。\n加载中…";

void BM_RelayoutCachedParagraph(benchmark::State& state) {
    if (!Fonts()) return state.SkipWithError("fonts missing");
    GlyphCache cache;
    TextGenerator generator(cache);
    TextSettings settings;
    settings.font = Fonts();
    std::vector<CanvasQuad> quads;
    // This untimed pass caches the glyphs and grows quads, leaving neither cost in the loop or in
    // the allocation count.
    generator.Generate(kParagraph, settings, {400, 300}, quads);

    const long before = AllocationCount();
    for (auto _ : state) {
        generator.Generate(kParagraph, settings, {400, 300}, quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["allocs/layout"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["glyphs"] = static_cast<double>(quads.size());
    state.counters["lines"] = generator.lineCount();
}
BENCHMARK(BM_RelayoutCachedParagraph)->Unit(benchmark::kMicrosecond);

void BM_FirstShowOfChineseGlyphs(benchmark::State& state) {
    if (!Fonts()) return state.SkipWithError("fonts missing");
    const int count = static_cast<int>(state.range(0));
    size_t pages = 0;
    for (auto _ : state) {
        GlyphCache cache;
        // Walks consecutive code points from U+4E00, so no glyph repeats; 500 of them end at
        // U+4FF3.
        for (char32_t c = U'一'; c < U'一' + count; ++c)
            benchmark::DoNotOptimize(&cache.Get(Fonts()->fonts()[1], c, 20));
        pages = cache.pageCount();
    }
    state.counters["pages"] = static_cast<double>(pages);
    // Scales the count by the iterations, then inverts the rate: 3,000 glyphs in 30 ms come to 10
    // us each.
    state.counters["us/glyph"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FirstShowOfChineseGlyphs)->Arg(500)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
