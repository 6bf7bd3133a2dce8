# The node driver (NodeRun, with the game's own registration) comes from bench/CMakeLists.
nk_bench(bench_node DEPS nk_bench_node_run nk_alloc_counter)
