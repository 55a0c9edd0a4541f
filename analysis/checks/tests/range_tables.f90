! The service tables of the section-check report as the former highway code's (JTJ 023-85) report
! statements write them, per load combination I, II, III, for the checked sections' values read
! from standard input (list-directed): Rab, Rlb (REAL(8); each limit their product with its factor
! kept in a REAL(4), as the check keeps it), the number of combinations and of tables (3, or 4
! with the tendons); per combination its number c and section count n, then n lines
! "ELEM LETTER TOPMAX TOPMIN BOTTOMMAX BOTTOMMIN", n lines "ELEM LETTER PCMAX PTMIN", n lines
! "ELEM LETTER SPACING" and (4 tables) n lines "ELEM LETTER NT (NUMBER RATIO KIND) x NT".
! Formed here by the statements' rules: the marks of the edges beyond 0 and 0.5 Rab (I) or 0.6 Rab
! (II, III) (5.2.21, 5.2.22), of the principal stresses beyond 0.6 / 0.65 Rab and -0.8 / -0.9 Rlb
! (5.2.24), of the tendons beyond 0.65 / 0.70 and, cold-drawn bar (kind 2), 0.80 / 0.85 (5.2.25);
! the stirrup spacings printed at most 1.0; the counts; the extremes (edges from 0 and 10,
! principal stresses from 0 and 100, spacings from 100 and 0, each combination afresh).
program range_tables
  implicit none
  integer, parameter :: mx = 40
  integer :: nc, ic, c, n, j, k, tables
  integer :: elem(mx), nt(mx), tn(8, mx), tk(8, mx)
  character(1) :: node(mx)
  real(8) :: rab, rlb
  real(4) :: e(4, mx), pc(mx), pt(mx), sp(mx), tr(8, mx)
  read (*, *) rab, rlb, nc, tables
  write (*, 100)
100 format(/, /, /, 5X, '**************', '运营阶段验算(正常使用极限状态)**************', /)
  write (*, 101)
101 format(9X, '    -------根据桥规 JTJ 023-85 -------------', /)
  do ic = 1, nc
    read (*, *) c, n
    do j = 1, n
      read (*, *) elem(j), node(j), e(:, j)
    end do
    do j = 1, n
      read (*, *) elem(j), node(j), pc(j), pt(j)
    end do
    do j = 1, n
      read (*, *) elem(j), node(j), sp(j)
    end do
    if (tables == 4) then
      do j = 1, n
        read (*, *) elem(j), node(j), nt(j), (tn(k, j), tr(k, j), tk(k, j), k = 1, nt(j))
      end do
    end if
    call combination(c, n, tables)
  end do
contains
  subroutine combination(c, n, tables)
    integer, intent(in) :: c, n, tables
    integer :: j, k, cnt(4), n1, n2, nf
    real(4) :: ex(4), lim, lc, lt, pmax, pmin, s, smin, smax, limit, rmax
    character(1) :: em(4), pcm, ptm, mk(8)
    real(4) :: lm(8)
    if (c == 1) write (*, '(/,18X,"+++++++++++ 荷载组合 Ⅰ++++++++++++")')
    if (c == 2) write (*, '(/,/,/,18X,"+++++++++++ 荷载组合 Ⅱ++++++++++++")')
    if (c == 3) write (*, '(/,/,/,18X,"+++++++++++ 荷载组合 Ⅲ +++++++++++")')
    write (*, '(/,/,10X,"-------荷载组合__",I1," 混凝土的最大正应力--------")') c
    if (c == 1) then
      write (*, '(/,12X,"根据桥规 JTJ 023-85 第5.2.21条"," 控制压应力 σha≤0.5Rab (5.2.21-1)")')
      write (*, '(12X,"                    第5.2.22条"," 控制拉应力  σh-σ≥0",/)')
      lim = real(0.5d0 * rab, 4)
    else
      write (*, '(/,12X,"根据桥规 JTJ 023-85 第5.2.21条"," 控制压应力 σha≤0.6Rab (5.2.21-2)",/)')
      lim = real(0.6d0 * rab, 4)
    end if
    write (*, '(" 单元号  结点号    上缘正应力           下缘正","应力      控制压应力  控制拉应力")')
    write (*, '("                  最大      最小      最大     "," 最小")')
    cnt = 0
    ex = [0.0, 10.0, 0.0, 10.0]
    do j = 1, n
      do k = 1, 4
        em(k) = merge('*', ' ', e(k, j) > lim .or. e(k, j) < 0.0)
        if (em(k) == '*') cnt(k) = cnt(k) + 1
      end do
      if (c == 1) then
        write (*, '(1X,I4,6X,A1,1X,F10.2,A1,1X,F8.2,A1,1X,F9.2,A1,1X,F8.2,A1,1X,F10.2,2X,F10.1)') &
          elem(j), node(j), (e(k, j), em(k), k = 1, 4), lim, 0.0
      else
        write (*, '(1X,I4,6X,A1,1X,F10.2,A1,1X,F8.2,A1,1X,F9.2,A1,1X,F8.2,A1,1X,F9.2)') &
          elem(j), node(j), (e(k, j), em(k), k = 1, 4), lim
      end if
      ex(1) = max(ex(1), e(1, j)); ex(2) = min(ex(2), e(2, j))
      ex(3) = max(ex(3), e(3, j)); ex(4) = min(ex(4), e(4, j))
    end do
    write (*, '(/,1X,"上缘最大应力不满足要求的断面数:",I4)') cnt(1)
    if (c == 1) write (*, '(1X,"上缘最小应力不满足要求的断面数:",I4)') cnt(2)
    write (*, '(1X,"下缘最大应力不满足要求的断面数:",I4)') cnt(3)
    if (c == 1) write (*, '(1X,"下缘最小应力不满足要求的断面数:",I4)') cnt(4)
    write (*, '(1X,"上缘最大应力=",F10.2)') ex(1)
    write (*, '(1X,"上缘最小应力=",F10.2)') ex(2)
    write (*, '(1X,"下缘最大应力=",F10.2)') ex(3)
    write (*, '(1X,"下缘最小应力=",F10.2)') ex(4)

    write (*, '(/,/,5X,"---------荷载组合__",I1," 混凝土的主应力---------",/)') c
    write (*, '(10X,"----根据桥规 JTJ 023-85 第5.2.24条")')
    if (c == 1) then
      write (*, '(10X,"----控制压应力 σza≤0.6Rab (5.2.24-2)")')
      write (*, '(10X,"----控制拉应力 σzl≤0.8Rlb (5.2.24-1)",/)')
      lc = real(0.6d0 * rab, 4); lt = real(-0.8d0 * rlb, 4)
    else
      write (*, '(10X,"----控制压应力 σza≤0.65Rab (5.2.24-4)")')
      write (*, '(10X,"----控制拉应力 σzl≤0.9Rlb (5.2.24-3)",/)')
      lc = real(0.65d0 * rab, 4); lt = real(-0.9d0 * rlb, 4)
    end if
    write (*, '("单元号   结点号      最大主应力     最小主应力","   控制压应力    控制拉应力")')
    n1 = 0; n2 = 0; pmax = 0.0; pmin = 100.0
    do j = 1, n
      pcm = merge('*', ' ', pc(j) > lc)
      ptm = merge('*', ' ', pt(j) < lt)
      write (*, '(1X,I4,7X,A1,3X,F10.2,A1,4X,F10.2,A1,5X,F10.2,4X,F10.2)') &
        elem(j), node(j), pc(j), pcm, pt(j), ptm, lc, lt
      if (pcm == '*') n1 = n1 + 1
      if (ptm == '*') n2 = n2 + 1
      pmax = max(pmax, pc(j)); pmin = min(pmin, pt(j))
    end do
    write (*, '(/,1X,"最大主应力不满足要求的断面数:",I4)') n1
    write (*, '(1X,"最小主应力不满足要求的断面数:",I4)') n2
    write (*, '(1X,"最大主应力=",F10.2)') pmax
    write (*, '(1X,"最小主应力=",F10.2)') pmin

    write (*, '(/,/,5X,"---------荷载组合__",I1," 各截面抗剪箍筋间距计算值----------",/)') c
    write (*, '(10X,"----根据桥规 JTJ 023-85 第5.2.18条",/)')
    write (*, '(" 单元号     结点号      间距")')
    smin = 100.0; smax = 0.0
    do j = 1, n
      s = min(sp(j), 1.0)
      write (*, '(1X,I4,10X,A1,4X,F9.3)') elem(j), node(j), s
      smin = min(smin, s); smax = max(smax, s)
    end do
    write (*, '(/,1X,"最小箍筋间距=",F6.2)') smin
    write (*, '(1X,"最大箍筋间距=",F6.2)') smax
    if (tables < 4) return

    write (*, '(/,/,10X,"---------荷载组合__",I1," 钢束中的最大应力----------",/)') c
    write (*, '(10X,"----根据桥规 JTJ 023-85 第5.2.25条")')
    write (*, '(14X,"σy/Ryb=钢束应力/钢束强度")')
    if (c == 1) then
      write (*, '(14X,"控制比:对于钢丝、钢绞线 σy/Ryb≤0.65 (5.2.25-1)")')
      write (*, '(14X,"       对于冷拉粗钢筋   σy/Ryb≤0.80 (5.2.25-2)")')
    else
      write (*, '(14X,"控制比:对于钢丝、钢绞线 σy/Ryb≤0.70 (5.2.25-3)")')
      write (*, '(14X,"       对于冷拉粗钢筋   σy/Ryb≤0.85 (5.2.25-4)")')
    end if
    do j = 1, n
      write (*, '(/,1X,"单元号 ",I4," 结点号",A1)') elem(j), node(j)
      write (*, '(1X,3("№:   σy/Ryb    控制比",4X))')
      nf = 0; rmax = 0.0
      do k = 1, nt(j)
        if (tk(k, j) == 2) then
          limit = merge(0.80, 0.85, c == 1)
        else
          limit = merge(0.65, 0.70, c == 1)
        end if
        mk(k) = merge('*', ' ', tr(k, j) > limit)
        lm(k) = limit
        if (mk(k) == '*') nf = nf + 1
        rmax = max(rmax, tr(k, j))
      end do
      write (*, '(3(I4,4X,F5.3,A1,4X,F5.3,5X))') (tn(k, j), tr(k, j), mk(k), lm(k), k = 1, nt(j))
      write (*, '(1X,"应力超过限值的钢束数:",I4)') nf
      write (*, '(1X,"钢束最大应力比=",F5.3)') rmax
    end do
  end subroutine
end program
