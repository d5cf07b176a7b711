# The show's soak: a million frames headless in one process with the largest faces and forced
# re-populations, reporting frames per second and peak memory. Not run by the test suite:
#   build/bench/face_soak [FRAMES]
add_executable(face_soak ${CMAKE_CURRENT_LIST_DIR}/soak.cpp)
target_link_libraries(face_soak PRIVATE show facelib platform host_headless_only)
