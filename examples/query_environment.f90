! A plain LAPACK program: asks the library for its version and block sizes.
program query_environment
  implicit none
  integer :: major, minor, patch, nb
  integer, external :: ilaenv
  logical, external :: lsame

  call ilaver(major, minor, patch)
  print '(a, i0, a, i0, a, i0)', 'LAPACK version ', major, '.', minor, '.', patch
  nb = ilaenv(1, 'DGETRF', ' ', 1000, 1000, -1, -1)
  print '(a, i0)', 'block size for DGETRF: ', nb
  nb = ilaenv(1, 'ZHETRD', 'U', 500, -1, -1, -1)
  print '(a, i0)', 'block size for ZHETRD: ', nb
  print '(a, l1)', 'lsame(a, A): ', lsame('a', 'A')
end program query_environment
