nk_bench(bench_assets DEPS nk_assets nk_alloc_counter)
