nk_bench(bench_physics DEPS nk_platform_physics nk_core)
