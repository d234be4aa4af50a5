# The stand-in of the GPU library against the system's LAPACK and BLAS, with
# its controls, utility functions and exports.
add_executable(tolm_gpu_standin_tests test_gpu_standin.cpp)
target_include_directories(tolm_gpu_standin_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(tolm_gpu_standin_tests PRIVATE GPU_LIB="$<TARGET_FILE:tolm_lapack>")
target_link_libraries(tolm_gpu_standin_tests PRIVATE tolm_lapack tolm_core GTest::gtest_main lapack blas
                                                     Threads::Threads)
gtest_discover_tests(tolm_gpu_standin_tests DISCOVERY_TIMEOUT 60)
