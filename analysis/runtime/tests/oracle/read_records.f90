! Reads the record file named on the command line, as the file test writes it, and compares every
! value with the same constant written here. Prints "ok" and ends with status 0 when all agree.
program read_records
  use, intrinsic :: iso_fortran_env, only: int32, int64, real32, real64, iostat_end
  implicit none
  character(len=4096) :: path
  integer(int32) :: i(4), n, m, last
  real(real32) :: f(4), x
  real(real64) :: d(4), y
  integer :: ios, bad

  bad = 0
  call get_command_argument(1, path)
  open(10, file=trim(path), form='unformatted', access='sequential', status='old', action='read')

  read(10) i
  if (i(1) /= 42 .or. i(2) /= -7 .or. i(3) /= huge(0_int32) .or. i(4) /= -huge(0_int32) - 1) call fail(1)

  read(10) f
  if (f(1) /= 0.1_real32 .or. f(2) /= -1.5_real32 .or. f(3) /= huge(0.0_real32) &
      .or. f(4) /= transfer(1_int32, 0.0_real32)) call fail(2)

  read(10)   ! the empty record

  read(10) d
  if (d(1) /= 0.1_real64 .or. d(2) /= 1.0_real64 / 3.0_real64 .or. d(3) /= -1.0e300_real64 &
      .or. d(4) /= transfer(1_int64, 0.0_real64)) call fail(4)

  read(10) n, x, y
  if (n /= 3 .or. x /= 2.5_real32 .or. y /= -0.125_real64) call fail(5)

  ! A long record of which only the leading items are read; the rest is skipped.
  read(10) n, m
  if (n /= 1 .or. m /= 2) call fail(6)

  read(10) last
  if (last /= 99) call fail(7)

  read(10, iostat=ios) n
  if (ios /= iostat_end) call fail(8)

  close(10)
  if (bad == 0) print '(a)', 'ok'
  if (bad /= 0) stop 1

contains

  subroutine fail(rec)
    integer, intent(in) :: rec
    print '(a,i0)', 'mismatch in record ', rec
    bad = bad + 1
  end subroutine fail

end program read_records
