! Writes a table of cases through gfortran's formatted and list-directed output, for comparison
! with the run-time's own formatter.
!
! Usage: fmt_write <cases> <results>
! A case is
!   line 1: the format ("*" for list-directed output)
!   line 2: the signature and the item count of each of its segments, e.g. "id 1 3": one INTEGER(4)
!           item followed by three REAL(8) items (i INTEGER(4), r REAL(4), d REAL(8), c CHARACTER)
!   then one line per item: an integer in decimal, a REAL(4) as 8 hex digits of its bits, a REAL(8)
!           as 16 hex digits, a character value as hex bytes ("-" for an empty text); the texts of
!           one segment have one length.
! Each result is the written text followed by a line "@@@@".
program fmt_write
    implicit none
    integer, parameter :: maxn = 64, nseg_max = 5
    character(len=1024) :: fmt, line, cases, results
    character(len=8) :: sig
    integer :: n(nseg_max), clen(nseg_max), ios, s, k, j, nseg, b
    integer(4) :: iv(maxn, nseg_max), bits4
    real(4) :: rv(maxn, nseg_max)
    real(8) :: dv(maxn, nseg_max)
    integer(8) :: bits8
    character(len=256) :: cv(maxn, nseg_max)

    call get_command_argument(1, cases)
    call get_command_argument(2, results)
    open (10, file=trim(cases), status='old', action='read')
    open (11, file=trim(results), status='replace', action='write')
    do
        read (10, '(A)', iostat=ios) fmt
        if (ios /= 0) exit
        read (10, '(A)') line
        n = 0
        read (line, *) sig
        nseg = len_trim(sig)
        read (line, *) sig, n(1:nseg)
        clen = 0
        do s = 1, nseg
            do k = 1, n(s)
                read (10, '(A)') line
                select case (sig(s:s))
                case ('i')
                    read (line, *) iv(k, s)
                case ('r')
                    read (line, '(Z8)') bits4
                    rv(k, s) = transfer(bits4, rv(k, s))
                case ('d')
                    read (line, '(Z16)') bits8
                    dv(k, s) = transfer(bits8, dv(k, s))
                case ('c')
                    cv(k, s) = ' '
                    if (line(1:1) == '-') then
                        clen(s) = 0
                    else
                        clen(s) = len_trim(line) / 2
                        do j = 1, clen(s)
                            read (line(2*j - 1:2*j), '(Z2)') b
                            cv(k, s)(j:j) = achar(b)
                        end do
                    end if
                end select
            end do
        end do
        if (trim(fmt) == '*') then
            call write_list()
        else
            call write_formatted()
        end if
        write (11, '(A)') '@@@@'
    end do
    close (11)

contains

    subroutine write_formatted()
        select case (trim(sig))
        case ('i')
            write (11, fmt) iv(1:n(1), 1)
        case ('r')
            write (11, fmt) rv(1:n(1), 1)
        case ('d')
            write (11, fmt) dv(1:n(1), 1)
        case ('c')
            write (11, fmt) cv(1:n(1), 1)(1:clen(1))
        case ('id')
            write (11, fmt) iv(1:n(1), 1), dv(1:n(2), 2)
        case ('ir')
            write (11, fmt) iv(1:n(1), 1), rv(1:n(2), 2)
        case ('ci')
            write (11, fmt) cv(1:n(1), 1)(1:clen(1)), iv(1:n(2), 2)
        case ('cd')
            write (11, fmt) cv(1:n(1), 1)(1:clen(1)), dv(1:n(2), 2)
        case ('cr')
            write (11, fmt) cv(1:n(1), 1)(1:clen(1)), rv(1:n(2), 2)
        case ('ic')
            write (11, fmt) iv(1:n(1), 1), cv(1:n(2), 2)(1:clen(2))
        case ('cid')
            write (11, fmt) cv(1:n(1), 1)(1:clen(1)), iv(1:n(2), 2), dv(1:n(3), 3)
        case ('idc')
            write (11, fmt) iv(1:n(1), 1), dv(1:n(2), 2), cv(1:n(3), 3)(1:clen(3))
        case ('cdcd')
            write (11, fmt) cv(1:n(1), 1)(1:clen(1)), dv(1:n(2), 2), cv(1:n(3), 3)(1:clen(3)), dv(1:n(4), 4)
        case ('idid')
            write (11, fmt) iv(1:n(1), 1), dv(1:n(2), 2), iv(1:n(3), 3), dv(1:n(4), 4)
        case ('cidc')
            write (11, fmt) cv(1:n(1), 1)(1:clen(1)), iv(1:n(2), 2), dv(1:n(3), 3), cv(1:n(4), 4)(1:clen(4))
        case ('ididi')
            write (11, fmt) iv(1:n(1), 1), dv(1:n(2), 2), iv(1:n(3), 3), dv(1:n(4), 4), iv(1:n(5), 5)
        case default
            write (11, '(A)') 'unknown signature '//trim(sig)
        end select
    end subroutine

    subroutine write_list()
        select case (trim(sig))
        case ('i')
            write (11, *) iv(1:n(1), 1)
        case ('r')
            write (11, *) rv(1:n(1), 1)
        case ('d')
            write (11, *) dv(1:n(1), 1)
        case ('c')
            write (11, *) cv(1:n(1), 1)(1:clen(1))
        case ('id')
            write (11, *) iv(1:n(1), 1), dv(1:n(2), 2)
        case ('ir')
            write (11, *) iv(1:n(1), 1), rv(1:n(2), 2)
        case ('ci')
            write (11, *) cv(1:n(1), 1)(1:clen(1)), iv(1:n(2), 2)
        case ('cd')
            write (11, *) cv(1:n(1), 1)(1:clen(1)), dv(1:n(2), 2)
        case ('cr')
            write (11, *) cv(1:n(1), 1)(1:clen(1)), rv(1:n(2), 2)
        case ('ic')
            write (11, *) iv(1:n(1), 1), cv(1:n(2), 2)(1:clen(2))
        case ('cid')
            write (11, *) cv(1:n(1), 1)(1:clen(1)), iv(1:n(2), 2), dv(1:n(3), 3)
        case ('idc')
            write (11, *) iv(1:n(1), 1), dv(1:n(2), 2), cv(1:n(3), 3)(1:clen(3))
        case ('cdcd')
            write (11, *) cv(1:n(1), 1)(1:clen(1)), dv(1:n(2), 2), cv(1:n(3), 3)(1:clen(3)), dv(1:n(4), 4)
        case ('idid')
            write (11, *) iv(1:n(1), 1), dv(1:n(2), 2), iv(1:n(3), 3), dv(1:n(4), 4)
        case ('cidc')
            write (11, *) cv(1:n(1), 1)(1:clen(1)), iv(1:n(2), 2), dv(1:n(3), 3), cv(1:n(4), 4)(1:clen(4))
        case ('ididi')
            write (11, *) iv(1:n(1), 1), dv(1:n(2), 2), iv(1:n(3), 3), dv(1:n(4), 4), iv(1:n(5), 5)
        case default
            write (11, '(A)') 'unknown signature '//trim(sig)
        end select
    end subroutine

end program fmt_write
