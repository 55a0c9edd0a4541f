! Writes, in the current folder, a sequential record file "seq.bin" of mixed records (one empty)
! and a direct-access file "dir.bin" with RECL=12 of which record 2 is never written.
program write_records
  use, intrinsic :: iso_fortran_env, only: int32, real32, real64
  implicit none
  integer :: k

  open(11, file='seq.bin', form='unformatted', access='sequential', status='replace')
  write(11) 1_int32, -2_int32, 123456789_int32
  write(11)
  write(11) 0.1_real32, -2.5e-3_real32, 1.0_real64 / 3.0_real64
  write(11) 'HELLO', 9_int32
  write(11) (real(k, real64) * 0.25_real64, k = 1, 300)
  close(11)

  open(12, file='dir.bin', form='unformatted', access='direct', recl=12, status='replace')
  write(12, rec=3) 5_int32, 0.25_real32, 6_int32
  write(12, rec=1) -1.5_real64
  close(12)
end program write_records
