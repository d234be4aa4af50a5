# Integer-array conversions under 64-bit integers on guarded memory, against
# the 64-bit reference LAPACK, which the test opens by its soname.

# A CPU library whose routines touch all of IWORK(1..LIWORK) before they hand
# the call on to the bridge's.
add_library(tolm_filling_cpu SHARED filling_cpu.cpp)
target_compile_definitions(tolm_filling_cpu PRIVATE BRIDGE_LIB="$<TARGET_FILE:lapackcpu>")
target_link_libraries(tolm_filling_cpu PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(tolm_filling_cpu lapackcpu)

add_executable(tolm_query_guard_tests test_query_guard.cpp)
target_include_directories(tolm_query_guard_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(tolm_query_guard_tests PRIVATE ${TOLM_TEST_DEFS}
                                                          REFERENCE_LAPACK64="liblapack64.so.3"
                                                          FILLING_CPU_LIB="$<TARGET_FILE:tolm_filling_cpu>")
target_link_libraries(tolm_query_guard_tests PRIVATE GTest::gtest_main ${CMAKE_DL_LIBS})
add_dependencies(tolm_query_guard_tests tolm_lapack_link lapackcpu tolm_fakecpu tolm_filling_cpu tolm_generated)
gtest_discover_tests(tolm_query_guard_tests DISCOVERY_TIMEOUT 60)
