# The face renderer and the show: native code against the interpreter and against SDL2's
# colour-keyed blits, the frame's copies, the dots, and CompileFaces.
add_executable(face_bench
    ${CMAKE_CURRENT_LIST_DIR}/face_bench_setup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/draw_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scatter_compile_bench.cpp)
target_include_directories(face_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(face_bench PRIVATE EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
# SDL2 only for the baselines the native code is measured against.
target_link_libraries(face_bench PRIVATE show facelib platform host_headless_only PkgConfig::SDL2
                      benchmark::benchmark_main)
