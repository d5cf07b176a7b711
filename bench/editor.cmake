# The editor: a full redraw of a slot and a key pass that scrolls the view.
add_executable(editor_bench ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp)
target_link_libraries(editor_bench PRIVATE editor host_headless_only benchmark::benchmark_main)
