! Calls the GPU library through its Fortran binding as a Fortran program does
! (lower-case names, every argument by reference, hidden character lengths
! appended) and compares what the GPU functions computed with the same calls
! made into the system LAPACK and BLAS. A device array is a host array whose
! address, taken with LOC, stands in for its device address: held in an
! INTEGER(8) variable passed by reference, or, built with
! DEVICE_ADDRESS_BY_VALUE for the library that takes the address itself,
! passed by value. One line per check; the output is the same on every run.
#ifdef DEVICE_ADDRESS_BY_VALUE
#define DEV(x) %val(x)
#else
#define DEV(x) x
#endif

module checks
  implicit none
  integer :: failures = 0
  real(8), parameter :: single_tolerance = 1d-4, double_tolerance = 1d-12

  interface fill
    module procedure fill_s, fill_d, fill_c, fill_z
  end interface fill

  interface difference
    module procedure difference_s, difference_d, difference_c, difference_z
  end interface difference

contains

  subroutine check(name, ok)
    character(*), intent(in) :: name
    logical, intent(in) :: ok
    if (ok) then
      write (*, '(a, a)') name, ': ok'
    else
      write (*, '(a, a)') name, ': FAILED'
      failures = failures + 1
    end if
  end subroutine check

  ! A routine entry: the status it returned and how far its results lie from
  ! the system library's.
  subroutine check_routine(name, status, expected_status, distance, tolerance)
    character(*), intent(in) :: name
    integer, intent(in) :: status, expected_status
    real(8), intent(in) :: distance, tolerance
    logical :: ok
    ok = status == expected_status .and. distance <= tolerance
    if (.not. ok) write (*, '(a, a, i0, a, es10.3)') name, ': status ', status, ', difference ', distance
    call check(name, ok)
  end subroutine check_routine

  pure real(8) function wave(seed, i, j)
    integer, intent(in) :: seed, i, j
    wave = cos(real(seed * 131 + i * 17 + j * 29, 8))
  end function wave

  ! Values in [-1, 1], a different set for each seed, as complex numbers
  ! whose real parts fill the real arrays; `diagonal` is added to the
  ! diagonal to make a well-conditioned matrix.
  function pattern(rows, columns, seed, diagonal) result(z)
    integer, intent(in) :: rows, columns, seed
    real(8), intent(in), optional :: diagonal
    complex(8) :: z(rows, columns)
    integer :: i, j
    do j = 1, columns
      do i = 1, rows
        z(i, j) = cmplx(wave(seed, i, j), wave(seed + 7, i, j), 8)
      end do
    end do
    if (present(diagonal)) then
      do i = 1, min(rows, columns)
        z(i, i) = z(i, i) + diagonal
      end do
    end if
  end function pattern

  subroutine fill_s(a, seed, diagonal)
    real(4), intent(out) :: a(:, :)
    integer, intent(in) :: seed
    real(8), intent(in), optional :: diagonal
    a = real(pattern(size(a, 1), size(a, 2), seed, diagonal), 4)
  end subroutine fill_s

  subroutine fill_d(a, seed, diagonal)
    real(8), intent(out) :: a(:, :)
    integer, intent(in) :: seed
    real(8), intent(in), optional :: diagonal
    a = real(pattern(size(a, 1), size(a, 2), seed, diagonal), 8)
  end subroutine fill_d

  subroutine fill_c(a, seed, diagonal)
    complex(4), intent(out) :: a(:, :)
    integer, intent(in) :: seed
    real(8), intent(in), optional :: diagonal
    a = cmplx(pattern(size(a, 1), size(a, 2), seed, diagonal), kind=4)
  end subroutine fill_c

  subroutine fill_z(a, seed, diagonal)
    complex(8), intent(out) :: a(:, :)
    integer, intent(in) :: seed
    real(8), intent(in), optional :: diagonal
    a = pattern(size(a, 1), size(a, 2), seed, diagonal)
  end subroutine fill_z

  real(8) function difference_s(a, b)
    real(4), intent(in) :: a(:, :), b(:, :)
    difference_s = real(maxval(abs(a - b)), 8)
  end function difference_s

  real(8) function difference_d(a, b)
    real(8), intent(in) :: a(:, :), b(:, :)
    difference_d = maxval(abs(a - b))
  end function difference_d

  real(8) function difference_c(a, b)
    complex(4), intent(in) :: a(:, :), b(:, :)
    difference_c = real(maxval(abs(a - b)), 8)
  end function difference_c

  real(8) function difference_z(a, b)
    complex(8), intent(in) :: a(:, :), b(:, :)
    difference_z = maxval(abs(a - b))
  end function difference_z

  ! 0 when the pivots agree, 1 when they do not.
  real(8) function pivot_difference(a, b)
    integer, intent(in) :: a(:), b(:)
    pivot_difference = merge(0d0, 1d0, all(a == b))
  end function pivot_difference

end module checks

program binding_against_lapack
  use checks
  implicit none
  integer, external :: tolm_get_last_status, tolm_get_error_info

  ! Nothing has set the status store of this process yet.
  call check('status store at start', tolm_get_last_status() == 0 .and. tolm_get_error_info() == 0)

  ! The routine entries run before tolm_initialize has been called.
  call single_real()
  call double_real()
  call single_complex()
  call double_complex()
  call device_arrays()
  call statuses()
  call utilities()

  if (failures > 0) then
    write (*, '(i0, a)') failures, ' checks failed'
    error stop 1
  end if
  write (*, '(a)') 'all checks passed'

contains

  subroutine single_real()
    integer, external :: tolm_sgemv, tolm_ssymv, tolm_ssyrk, tolm_strsm, tolm_sgeqrf, tolm_sgesv, tolm_sgglse
    integer, parameter :: m = 5, n = 3, k = 4
    real(4), parameter :: alpha = 1.5, beta = -0.5
    real(4) :: work(4096)
    integer :: status, info

    block
      real(4) :: a(m, n), x(m, 1), y(n, 1), yr(n, 1)
      call fill(a, 1)
      call fill(x, 2)
      call fill(y, 3)
      yr = y
      status = tolm_sgemv('TRANSPOSE', m, n, alpha, a, m, x, 1, beta, y, 1)
      call sgemv('T', m, n, alpha, a, m, x, 1, beta, yr, 1)
      call check_routine('sgemv', status, 0, difference(y, yr), single_tolerance)
    end block

    block
      real(4) :: a(n, n), x(n, 1), y(n, 1), yr(n, 1)
      call fill(a, 4)
      call fill(x, 5)
      call fill(y, 6)
      yr = y
      status = tolm_ssymv('l', n, alpha, a, n, x, 1, beta, y, 1)
      call ssymv('L', n, alpha, a, n, x, 1, beta, yr, 1)
      call check_routine('ssymv', status, 0, difference(y, yr), single_tolerance)
    end block

    block
      real(4) :: a(k, n), c(n, n), cr(n, n)
      call fill(a, 7)
      call fill(c, 8)
      cr = c
      status = tolm_ssyrk('Upper', 'Transpose', n, k, alpha, a, k, beta, c, n)
      call ssyrk('U', 'T', n, k, alpha, a, k, beta, cr, n)
      call check_routine('ssyrk', status, 0, difference(c, cr), single_tolerance)
    end block

    block
      real(4) :: a(m, m), b(m, n), br(m, n)
      call fill(a, 9, diagonal=4d0)
      call fill(b, 10)
      br = b
      status = tolm_strsm('Left', 'Upper', 'No transpose', 'Non-unit', m, n, alpha, a, m, b, m)
      call strsm('L', 'U', 'N', 'N', m, n, alpha, a, m, br, m)
      call check_routine('strsm', status, 0, difference(b, br), single_tolerance)
    end block

    block
      real(4) :: a(m, n), ar(m, n), tau(n, 1), taur(n, 1)
      call fill(a, 11)
      ar = a
      status = tolm_sgeqrf(m, n, a, m, tau)
      call sgeqrf(m, n, ar, m, taur, work, size(work), info)
      call check_routine('sgeqrf', status, 0, max(difference(a, ar), difference(tau, taur)), single_tolerance)
    end block

    block
      real(4) :: a(k, k), ar(k, k), b(k, 2), br(k, 2)
      integer :: ipiv(k), ipivr(k)
      call fill(a, 12)
      call fill(b, 13)
      ar = a
      br = b
      status = tolm_sgesv(k, 2, a, k, ipiv, b, k)
      call sgesv(k, 2, ar, k, ipivr, br, k, info)
      call check_routine('sgesv', status, 0, &
                         max(difference(a, ar), difference(b, br), pivot_difference(ipiv, ipivr)), single_tolerance)
    end block

    block
      integer, parameter :: p = 2
      real(4) :: a(m, n), ar(m, n), b(p, n), br(p, n), c(m, 1), cr(m, 1), d(p, 1), dr(p, 1), x(n, 1), xr(n, 1)
      call fill(a, 14)
      call fill(b, 15)
      call fill(c, 16)
      call fill(d, 17)
      ar = a
      br = b
      cr = c
      dr = d
      status = tolm_sgglse(m, n, p, a, m, b, p, c, d, x)
      call sgglse(m, n, p, ar, m, br, p, cr, dr, xr, work, size(work), info)
      call check_routine('sgglse', status, 0, difference(x, xr), single_tolerance)
    end block
  end subroutine single_real

  subroutine double_real()
    integer, external :: tolm_dgemm, tolm_dsymm, tolm_dsyr2k, tolm_dtrmm
    integer, parameter :: m = 4, n = 3, k = 5
    real(8), parameter :: alpha = 0.75d0, beta = 2.25d0
    integer :: status

    block
      real(8) :: a(m, k), b(n, k), c(m, n), cr(m, n)
      call fill(a, 21)
      call fill(b, 22)
      call fill(c, 23)
      cr = c
      status = tolm_dgemm('N', 't', m, n, k, alpha, a, m, b, n, beta, c, m)
      call dgemm('N', 'T', m, n, k, alpha, a, m, b, n, beta, cr, m)
      call check_routine('dgemm', status, 0, difference(c, cr), double_tolerance)
    end block

    block
      real(8) :: a(n, n), b(m, n), c(m, n), cr(m, n)
      call fill(a, 24)
      call fill(b, 25)
      call fill(c, 26)
      cr = c
      status = tolm_dsymm('Right', 'U', m, n, alpha, a, n, b, m, beta, c, m)
      call dsymm('R', 'U', m, n, alpha, a, n, b, m, beta, cr, m)
      call check_routine('dsymm', status, 0, difference(c, cr), double_tolerance)
    end block

    block
      real(8) :: a(n, k), b(n, k), c(n, n), cr(n, n)
      call fill(a, 27)
      call fill(b, 28)
      call fill(c, 29)
      cr = c
      status = tolm_dsyr2k('L', 'N', n, k, alpha, a, n, b, n, beta, c, n)
      call dsyr2k('L', 'N', n, k, alpha, a, n, b, n, beta, cr, n)
      call check_routine('dsyr2k', status, 0, difference(c, cr), double_tolerance)
    end block

    block
      real(8) :: a(n, n), b(m, n), br(m, n)
      call fill(a, 30)
      call fill(b, 31)
      br = b
      status = tolm_dtrmm('R', 'L', 'T', 'U', m, n, alpha, a, n, b, m)
      call dtrmm('R', 'L', 'T', 'U', m, n, alpha, a, n, br, m)
      call check_routine('dtrmm', status, 0, difference(b, br), double_tolerance)
    end block
  end subroutine double_real

  subroutine single_complex()
    integer, external :: tolm_chemm, tolm_cher2k, tolm_cgels, tolm_cgesvd, tolm_cgetrf
    integer, parameter :: m = 5, n = 3, k = 4
    complex(4), parameter :: alpha = (1.5, -0.5), beta = (0.25, 1.0)
    complex(4) :: work(4096)
    real(4) :: rwork(5 * n)
    integer :: status, info

    block
      complex(4) :: a(m, m), b(m, n), c(m, n), cr(m, n)
      call fill(a, 41)
      call fill(b, 42)
      call fill(c, 43)
      cr = c
      status = tolm_chemm('L', 'U', m, n, alpha, a, m, b, m, beta, c, m)
      call chemm('L', 'U', m, n, alpha, a, m, b, m, beta, cr, m)
      call check_routine('chemm', status, 0, difference(c, cr), single_tolerance)
    end block

    block
      real(4), parameter :: real_beta = -0.75
      complex(4) :: a(k, n), b(k, n), c(n, n), cr(n, n)
      call fill(a, 44)
      call fill(b, 45)
      call fill(c, 46)
      cr = c
      status = tolm_cher2k('U', 'C', n, k, alpha, a, k, b, k, real_beta, c, n)
      call cher2k('U', 'C', n, k, alpha, a, k, b, k, real_beta, cr, n)
      call check_routine('cher2k', status, 0, difference(c, cr), single_tolerance)
    end block

    block
      complex(4) :: a(m, n), ar(m, n), b(m, 2), br(m, 2)
      call fill(a, 47)
      call fill(b, 48)
      ar = a
      br = b
      status = tolm_cgels('N', m, n, 2, a, m, b, m)
      call cgels('N', m, n, 2, ar, m, br, m, work, size(work), info)
      call check_routine('cgels', status, 0, difference(b, br), single_tolerance)
    end block

    block
      ! Columns of U and V**H may differ by a unit factor: their magnitudes may not.
      complex(4) :: a(m, n), ar(m, n), u(m, m), ur(m, m), vt(n, n), vtr(n, n)
      real(4) :: s(n, 1), sr(n, 1)
      call fill(a, 49)
      ar = a
      status = tolm_cgesvd('All', 'All', m, n, a, m, s, u, m, vt, n)
      call cgesvd('A', 'A', m, n, ar, m, sr, ur, m, vtr, n, work, size(work), rwork, info)
      call check_routine('cgesvd', status, 0, &
                         max(difference(s, sr), difference(abs(u), abs(ur)), difference(abs(vt), abs(vtr))), &
                         single_tolerance)
    end block

    block
      complex(4) :: a(m, n), ar(m, n)
      integer :: ipiv(n), ipivr(n)
      call fill(a, 50)
      ar = a
      status = tolm_cgetrf(m, n, a, m, ipiv)
      call cgetrf(m, n, ar, m, ipivr, info)
      call check_routine('cgetrf', status, 0, max(difference(a, ar), pivot_difference(ipiv, ipivr)), &
                         single_tolerance)
    end block
  end subroutine single_complex

  subroutine double_complex()
    integer, external :: tolm_zgemm, tolm_zhemv, tolm_zherk
    integer, parameter :: m = 4, n = 3, k = 5
    complex(8), parameter :: alpha = (0.5d0, 2.0d0), beta = (-1.25d0, 0.5d0)
    integer :: status

    block
      complex(8) :: a(k, m), b(k, n), c(m, n), cr(m, n)
      call fill(a, 61)
      call fill(b, 62)
      call fill(c, 63)
      cr = c
      status = tolm_zgemm('Conjugate', 'N', m, n, k, alpha, a, k, b, k, beta, c, m)
      call zgemm('C', 'N', m, n, k, alpha, a, k, b, k, beta, cr, m)
      call check_routine('zgemm', status, 0, difference(c, cr), double_tolerance)
    end block

    block
      complex(8) :: a(n, n), x(n, 1), y(n, 1), yr(n, 1)
      call fill(a, 64)
      call fill(x, 65)
      call fill(y, 66)
      yr = y
      status = tolm_zhemv('U', n, alpha, a, n, x, 1, beta, y, 1)
      call zhemv('U', n, alpha, a, n, x, 1, beta, yr, 1)
      call check_routine('zhemv', status, 0, difference(y, yr), double_tolerance)
    end block

    block
      real(8), parameter :: real_alpha = 1.25d0, real_beta = -0.5d0
      complex(8) :: a(k, n), c(n, n), cr(n, n)
      call fill(a, 67)
      call fill(c, 68)
      cr = c
      status = tolm_zherk('L', 'C', n, k, real_alpha, a, k, real_beta, c, n)
      call zherk('L', 'C', n, k, real_alpha, a, k, real_beta, cr, n)
      call check_routine('zherk', status, 0, difference(c, cr), double_tolerance)
    end block
  end subroutine double_complex

  ! Device arrays: the array's address in an INTEGER(8) variable.
  subroutine device_arrays()
    integer, external :: tolm_device_dgemm, tolm_device_sgesv, tolm_device_zher2k, tolm_device_ctrmm
    integer, parameter :: m = 4, n = 3, k = 5
    integer(8) :: da, db, dc, dpiv
    integer :: status, info

    block
      real(8), parameter :: alpha = -1.5d0, beta = 0.5d0
      real(8) :: a(m, k), b(k, n), c(m, n), cr(m, n)
      call fill(a, 81)
      call fill(b, 82)
      call fill(c, 83)
      cr = c
      da = loc(a)
      db = loc(b)
      dc = loc(c)
      status = tolm_device_dgemm('N', 'N', m, n, k, alpha, DEV(da), m, DEV(db), k, beta, DEV(dc), m)
      call dgemm('N', 'N', m, n, k, alpha, a, m, b, k, beta, cr, m)
      call check_routine('device dgemm', status, 0, difference(c, cr), double_tolerance)
    end block

    block
      real(4) :: a(k, k), ar(k, k), b(k, 2), br(k, 2)
      integer :: ipiv(k), ipivr(k)
      call fill(a, 84)
      call fill(b, 85)
      ar = a
      br = b
      da = loc(a)
      db = loc(b)
      dpiv = loc(ipiv)
      status = tolm_device_sgesv(k, 2, DEV(da), k, DEV(dpiv), DEV(db), k)
      call sgesv(k, 2, ar, k, ipivr, br, k, info)
      call check_routine('device sgesv', status, 0, &
                         max(difference(a, ar), difference(b, br), pivot_difference(ipiv, ipivr)), single_tolerance)
    end block

    block
      complex(8), parameter :: alpha = (0.25d0, -1.0d0)
      real(8), parameter :: beta = 1.5d0
      complex(8) :: a(n, k), b(n, k), c(n, n), cr(n, n)
      call fill(a, 86)
      call fill(b, 87)
      call fill(c, 88)
      cr = c
      da = loc(a)
      db = loc(b)
      dc = loc(c)
      status = tolm_device_zher2k('L', 'N', n, k, alpha, DEV(da), n, DEV(db), n, beta, DEV(dc), n)
      call zher2k('L', 'N', n, k, alpha, a, n, b, n, beta, cr, n)
      call check_routine('device zher2k', status, 0, difference(c, cr), double_tolerance)
    end block

    block
      complex(4), parameter :: alpha = (2.0, 0.5)
      complex(4) :: a(m, m), b(m, n), br(m, n)
      call fill(a, 89)
      call fill(b, 90)
      br = b
      da = loc(a)
      db = loc(b)
      status = tolm_device_ctrmm('L', 'U', 'C', 'N', m, n, alpha, DEV(da), m, DEV(db), m)
      call ctrmm('L', 'U', 'C', 'N', m, n, alpha, a, m, br, m)
      call check_routine('device ctrmm', status, 0, difference(b, br), single_tolerance)
    end block
  end subroutine device_arrays

  ! Statuses come back unchanged; the error info is read from the store.
  subroutine statuses()
    integer, external :: tolm_sgetrf, tolm_device_sgetrf, tolm_sgemm, tolm_get_last_status, tolm_get_error_info
    external :: tolm_set_last_status, tolm_set_error_info
    integer, parameter :: n = 3
    real(4) :: a(n, n), ar(n, n), c(1, 1)
    integer :: ipiv(n), status, info
    integer(8) :: da, dpiv

    ! A singular matrix: status 7, the index of the zero pivot in the store.
    call fill(a, 101)
    a(:, 2) = 0
    ar = a
    call sgetrf(n, n, ar, n, ipiv, info)
    status = tolm_sgetrf(n, n, a, n, ipiv)
    call check('sgetrf singular', status == 7 .and. tolm_get_last_status() == 7 .and. tolm_get_error_info() == info)
    call fill(a, 101)
    a(:, 2) = 0
    da = loc(a)
    dpiv = loc(ipiv)
    status = tolm_device_sgetrf(n, n, DEV(da), n, DEV(dpiv))
    call check('device sgetrf singular', status == 7 .and. tolm_get_error_info() == info)

    ! An illegal leading dimension (the 4th argument): status 8, info -4.
    status = tolm_sgetrf(n, n, a, 1, ipiv)
    call check('sgetrf illegal argument', status == 8 .and. tolm_get_last_status() == 8 .and. tolm_get_error_info() == -4)

    ! A BLAS function's illegal first argument: status 4, info -1.
    c = 0
    status = tolm_sgemm('X', 'N', 1, 1, 1, 1.0, a, 1, a, 1, 0.0, c, 1)
    call check('sgemm illegal argument', status == 4 .and. tolm_get_error_info() == -1)

    ! The setters of the status store.
    call tolm_set_last_status(5)
    call tolm_set_error_info(-3)
    call check('status store setters', tolm_get_last_status() == 5 .and. tolm_get_error_info() == -3)
  end subroutine statuses

  subroutine utilities()
    integer, external :: tolm_initialize, tolm_shutdown, tolm_free_buffers, tolm_get_version, &
                         tolm_get_cuda_driver_version, tolm_get_cuda_runtime_version, tolm_get_cuda_minimum_version, &
                         tolm_get_cublas_runtime_version, tolm_get_cublas_minimum_version, tolm_get_device_count, &
                         tolm_select_device, tolm_get_executing_device, tolm_get_device_info, &
                         tolm_get_error_info_string
    character(len=40) :: text
    integer :: count, device, status

    call check('initialize', tolm_initialize() == 0)
    call check('versions', tolm_get_version() == 1000 .and. tolm_get_cuda_driver_version() == 4020 .and. &
               tolm_get_cuda_runtime_version() == 4010 .and. tolm_get_cuda_minimum_version() == 4000 .and. &
               tolm_get_cublas_runtime_version() == 4011 .and. tolm_get_cublas_minimum_version() == 4001)

    count = -7
    status = tolm_get_device_count(count)
    call check('device count', status == 0 .and. count == 1)
    call check('select device', tolm_select_device(0) == 0 .and. tolm_select_device(5) == 4)
    device = -7
    status = tolm_get_executing_device(device)
    call check('executing device', status == 0 .and. device == 0)

    ! The explicit size counts, not the declared length of the text.
    text = repeat('#', len(text))
    status = tolm_get_device_info(0, text, 12)
    call check('device info', status == 0 .and. text(1:11) == 'device 0: h' .and. text(12:12) == achar(0) &
               .and. text(13:) == repeat('#', len(text) - 12))
    text = repeat('#', len(text))
    status = tolm_get_error_info_string(8, -4, text, len(text))
    call check('error info string', status == 0 .and. text(1:32) == 'argument 4 had an illegal value' // achar(0))

    call check('free buffers', tolm_free_buffers() == 0)
    call check('shutdown', tolm_shutdown() == 0)
  end subroutine utilities

end program binding_against_lapack
