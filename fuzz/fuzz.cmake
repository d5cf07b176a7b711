# libFuzzer targets (clang-14): each links the real libraries, built with fuzzer-no-link
# instrumentation by the fuzz preset, and the shared fuzz support. Run one with, for example,
#   build-fuzz/fuzz/fuzz_face_loader -max_total_time=60 CORPUS_COPY
add_library(fuzz_support STATIC ${CMAKE_CURRENT_LIST_DIR}/fuzz_support.cpp)
target_include_directories(fuzz_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_support PUBLIC facelib platform)

set(FUZZ_TARGETS face_loader face_list palette key_script number_token line_input editor show)
foreach(name ${FUZZ_TARGETS})
    add_executable(fuzz_${name} ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp)
    target_link_libraries(fuzz_${name} PRIVATE fuzz_support editor show facelib platform
                          host_headless_only)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endforeach()
# The palette target reads its input with facetool's palette readers too.
target_link_libraries(fuzz_palette PRIVATE facetool_lib)
