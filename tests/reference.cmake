# The reference LAPACK and BLAS test programs run through the library
# (tests/reference/run_programs.sh, from scripts/test.sh): the gfortran form of
# the six complex-valued functions, preloaded ahead of the link library.
add_library(tolm_gfortran_complex SHARED reference/gfortran_complex.c)
target_link_libraries(tolm_gfortran_complex PRIVATE tolm_lapack_link)
add_dependencies(tolm_gfortran_complex lapackcpu)
