# The routine rows of every precision through the CPU bridge, against the
# system LAPACK linked here; the reference routines are looked up by name, so
# the libraries are kept even though nothing refers to them directly.
add_executable(tolm_routine_tests test_routines.cpp)
target_include_directories(tolm_routine_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(tolm_routine_tests PRIVATE ${TOLM_TEST_DEFS})
target_link_options(tolm_routine_tests PRIVATE -Wl,--no-as-needed)
target_link_libraries(tolm_routine_tests PRIVATE GTest::gtest_main lapack blas ${CMAKE_DL_LIBS})
add_dependencies(tolm_routine_tests tolm_lapack_link lapackcpu tolm_fakecpu tolm_generated)
gtest_discover_tests(tolm_routine_tests DISCOVERY_TIMEOUT 60)
