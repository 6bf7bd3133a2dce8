nk_bench(bench_assets DEPS nk_assets nk_platform_audio nk_alloc_counter)
target_compile_definitions(bench_assets PRIVATE NK_BENCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
