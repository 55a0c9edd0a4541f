! Reads a text file through gfortran's list-directed input and prints what each read got, for
! comparison with the run-time's own list-directed reader.
!
! Usage: list_read <data> <plan> <results>
! Each line of the plan is one READ statement on the data file: a signature and the target count
! of each of its segments, e.g. "ic 2 1" (two INTEGER(4) targets, then one CHARACTER target;
! i INTEGER(4), r REAL(4), d REAL(8), c CHARACTER), or "-" for a READ without targets.
! Targets start as -777 (numbers) or "?" (texts), so that a target left unchanged shows.
! For each read the results hold "READ" and then one line per target: an integer in decimal, a
! REAL(4) as 8 hex digits of its bits, a REAL(8) as 16 hex digits, a text as [text] without its
! trailing blanks; or "END" at the end of the file, or "ERROR" for a value that could not be read,
! after which the program stops.
program list_read
    implicit none
    integer, parameter :: maxn = 64, nseg_max = 4
    character(len=1024) :: data, plan, results, line
    character(len=8) :: sig
    integer :: n(nseg_max), ios, s, k, nseg
    integer(4) :: iv(maxn, nseg_max)
    real(4) :: rv(maxn, nseg_max)
    real(8) :: dv(maxn, nseg_max)
    character(len=200) :: cv(maxn, nseg_max)

    call get_command_argument(1, data)
    call get_command_argument(2, plan)
    call get_command_argument(3, results)
    open (10, file=trim(data), status='old', action='read')
    open (12, file=trim(plan), status='old', action='read')
    open (11, file=trim(results), status='replace', action='write')
    do
        read (12, '(A)', iostat=ios) line
        if (ios /= 0) exit
        n = 0
        read (line, *) sig
        nseg = 0
        if (sig /= '-') then
            nseg = len_trim(sig)
            read (line, *) sig, n(1:nseg)
        end if
        iv = -777
        rv = -777.0
        dv = -777.0d0
        cv = '?'
        call read_one()
        if (ios < 0) then
            write (11, '(A)') 'END'
            exit
        else if (ios > 0) then
            write (11, '(A)') 'ERROR'
            exit
        end if
        write (11, '(A)') 'READ'
        do s = 1, nseg
            do k = 1, n(s)
                select case (sig(s:s))
                case ('i')
                    write (11, '(I0)') iv(k, s)
                case ('r')
                    write (11, '(Z8.8)') rv(k, s)
                case ('d')
                    write (11, '(Z16.16)') dv(k, s)
                case ('c')
                    write (11, '(A)') '['//trim(cv(k, s))//']'
                end select
            end do
        end do
    end do
    close (11)

contains

    subroutine read_one()
        select case (trim(sig))
        case ('-')
            read (10, *, iostat=ios)
        case ('i')
            read (10, *, iostat=ios) iv(1:n(1), 1)
        case ('r')
            read (10, *, iostat=ios) rv(1:n(1), 1)
        case ('d')
            read (10, *, iostat=ios) dv(1:n(1), 1)
        case ('c')
            read (10, *, iostat=ios) cv(1:n(1), 1)
        case ('id')
            read (10, *, iostat=ios) iv(1:n(1), 1), dv(1:n(2), 2)
        case ('ir')
            read (10, *, iostat=ios) iv(1:n(1), 1), rv(1:n(2), 2)
        case ('ci')
            read (10, *, iostat=ios) cv(1:n(1), 1), iv(1:n(2), 2)
        case ('cd')
            read (10, *, iostat=ios) cv(1:n(1), 1), dv(1:n(2), 2)
        case ('cr')
            read (10, *, iostat=ios) cv(1:n(1), 1), rv(1:n(2), 2)
        case ('ic')
            read (10, *, iostat=ios) iv(1:n(1), 1), cv(1:n(2), 2)
        case ('cid')
            read (10, *, iostat=ios) cv(1:n(1), 1), iv(1:n(2), 2), dv(1:n(3), 3)
        case ('idc')
            read (10, *, iostat=ios) iv(1:n(1), 1), dv(1:n(2), 2), cv(1:n(3), 3)
        case ('idid')
            read (10, *, iostat=ios) iv(1:n(1), 1), dv(1:n(2), 2), iv(1:n(3), 3), dv(1:n(4), 4)
        case default
            ios = 1
        end select
    end subroutine

end program list_read
