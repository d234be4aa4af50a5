# The Fortran binding: both builds called from C++ side by side, and a
# Fortran program built against each build and the system LAPACK.
add_executable(tolm_fortran_binding_tests fortran/test_fortran_binding.cpp)
target_include_directories(tolm_fortran_binding_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(tolm_fortran_binding_tests PRIVATE ${TOLM_TEST_DEFS})
target_link_libraries(tolm_fortran_binding_tests PRIVATE tolm_lapack tolm_core GTest::gtest_main ${CMAKE_DL_LIBS})
add_dependencies(tolm_fortran_binding_tests tolm_lapack_fortran tolm_lapack_pgfortran)
gtest_discover_tests(tolm_fortran_binding_tests DISCOVERY_TIMEOUT 60)

# Under the sanitizers the program carries their runtime like the libraries.
set(TOLM_FORTRAN_PROGRAM_FLAGS "")
if(TOLM_SANITIZE)
  set(TOLM_FORTRAN_PROGRAM_FLAGS -fsanitize=${TOLM_SANITIZE})
endif()
foreach(variant fortran pgfortran)
  add_test(NAME FortranProgram.${variant}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fortran/fortran_program.sh
                   ${CMAKE_CURRENT_SOURCE_DIR}/fortran/binding_against_lapack.F90
                   $<TARGET_FILE_DIR:tolm_lapack_${variant}> ${variant} ${TOLM_FORTRAN_PROGRAM_FLAGS})
endforeach()
