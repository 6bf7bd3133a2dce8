nk_bench(bench_text DEPS nk_platform_ui nk_alloc_counter)
