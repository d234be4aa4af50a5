# Integer-array conversions under 64-bit integers on guarded memory, against
# the 64-bit reference LAPACK, which the test opens by its soname.
add_executable(tolm_query_guard_tests test_query_guard.cpp)
target_include_directories(tolm_query_guard_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(tolm_query_guard_tests PRIVATE ${TOLM_TEST_DEFS}
                                                          REFERENCE_LAPACK64="liblapack64.so.3")
target_link_libraries(tolm_query_guard_tests PRIVATE GTest::gtest_main ${CMAKE_DL_LIBS})
add_dependencies(tolm_query_guard_tests tolm_lapack_link lapackcpu tolm_fakecpu tolm_generated)
gtest_discover_tests(tolm_query_guard_tests DISCOVERY_TIMEOUT 60)
