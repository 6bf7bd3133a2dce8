nk_bench(bench_ui DEPS nk_platform_ui nk_alloc_counter)
