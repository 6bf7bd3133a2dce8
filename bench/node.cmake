# The game's own registration of every component class, as the executable does it.
nk_bench(bench_node DEPS
  nk_startup nk_sceneflow nk_ui_redpoint nk_ui_adapt nk_ui_localisation nk_ui_panels
  nk_progress nk_gameplay_level nk_online nk_audio nk_gameplay_viewcone nk_gameplay_art nk_gameplay_props
  nk_gameplay_enemies_guard nk_platform_physics nk_platform_navigation nk_platform_animation
  nk_platform_audio nk_platform_render nk_platform_ui nk_platform_engine nk_alloc_counter)
target_sources(bench_node PRIVATE ${PROJECT_SOURCE_DIR}/src/app/Registration.cpp)
target_include_directories(bench_node PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(bench_node PRIVATE NK_CONTENT_DIR="${PROJECT_BINARY_DIR}/content")
add_dependencies(bench_node nk_content)
