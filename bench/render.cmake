nk_bench(bench_render DEPS nk_platform_render)
