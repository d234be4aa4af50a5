! A plain LAPACK program: solves a linear system, computes the eigenvalues and
! eigenvectors of a symmetric matrix and a least-squares solution.
program solve_and_eigen
  implicit none
  integer, parameter :: n = 4, m = 6, nrhs = 1
  double precision :: a(n, n), b(n, nrhs), s(n, n), w(n)
  double precision :: c(m, n), d(m), sv(n), rcond
  double precision, allocatable :: work(:)
  integer, allocatable :: iwork(:)
  integer :: ipiv(n), info, lwork, liwork, rank, i, j
  double precision :: wquery(1)
  integer :: iquery(1)

  do j = 1, n
    do i = 1, n
      a(i, j) = 1.0d0 / dble(i + j - 1)
      s(i, j) = dble(min(i, j))
    end do
    a(j, j) = a(j, j) + 2.0d0
    b(j, 1) = dble(j)
  end do

  call dgesv(n, nrhs, a, n, ipiv, b, n, info)
  print '(a, i0)', 'dgesv info: ', info
  print '(a, 4i3)', 'pivots: ', ipiv
  print '(a, 4f14.9)', 'solution: ', b(:, 1)

  call dsyevd('V', 'U', n, s, n, w, wquery, -1, iquery, -1, info)
  lwork = int(wquery(1))
  liwork = iquery(1)
  print '(a, i0, a, i0)', 'dsyevd workspace: ', lwork, ' and ', liwork
  allocate (work(lwork), iwork(liwork))
  call dsyevd('V', 'U', n, s, n, w, work, lwork, iwork, liwork, info)
  print '(a, i0)', 'dsyevd info: ', info
  print '(a, 4f14.9)', 'eigenvalues: ', w
  print '(a, 4f14.9)', 'first eigenvector: ', abs(s(:, 1))
  deallocate (work, iwork)

  do j = 1, n
    do i = 1, m
      c(i, j) = dble(i) ** (j - 1)
    end do
  end do
  do i = 1, m
    d(i) = 1.0d0 + 2.0d0 * dble(i) - 0.5d0 * dble(i) ** 2
  end do
  rcond = -1.0d0
  call dgelsd(m, n, 1, c, m, d, m, sv, rcond, rank, wquery, -1, iquery, info)
  lwork = int(wquery(1))
  allocate (work(lwork), iwork(max(1, iquery(1))))
  call dgelsd(m, n, 1, c, m, d, m, sv, rcond, rank, work, lwork, iwork, info)
  print '(a, i0, a, i0)', 'dgelsd info: ', info, ' rank: ', rank
  print '(a, 4f14.9)', 'least-squares coefficients: ', d(1:n)
end program solve_and_eigen
