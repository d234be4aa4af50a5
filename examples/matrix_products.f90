! A plain BLAS program: two matrix products, a large one and a small one,
! and a symmetric rank-k update.
program matrix_products
  implicit none
  integer, parameter :: big = 200, small = 20
  double precision, allocatable :: a(:, :), b(:, :), c(:, :)

  call product(big)
  call product(small)

contains

  subroutine product(n)
    integer, intent(in) :: n
    integer :: i, j
    allocate (a(n, n), b(n, n), c(n, n))
    do j = 1, n
      do i = 1, n
        a(i, j) = dble(mod(i * j, 7)) / 7.0d0
        b(i, j) = dble(mod(i + 2 * j, 5)) / 5.0d0
      end do
    end do
    c = 0.0d0
    call dgemm('N', 'T', n, n, n, 1.0d0, a, n, b, n, 0.0d0, c, n)
    print '(a, i0, a, f22.12)', 'dgemm n=', n, ': sum of C = ', sum(c)
    call dsyrk('U', 'N', n, n, 0.5d0, a, n, 1.0d0, c, n)
    print '(a, i0, a, f22.12)', 'dsyrk n=', n, ': trace of C = ', sum([(c(i, i), i = 1, n)])
    deallocate (a, b, c)
  end subroutine product
end program matrix_products
