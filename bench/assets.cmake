nk_bench(bench_assets DEPS nk_assets)
