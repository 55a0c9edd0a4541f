! The service tables of the section-check report as the former highway code's (JTJ 023-85) report
! statements write them, for the values of range_report_test.cpp: load combinations I, II and III,
! three service check sections of which the first is not checked. The marks of the edges and the
! principal stresses are the records'; the tendons' marks and limits (0.65 / 0.70, cold-drawn bar
! 0.80 / 0.85 by 5.2.25), the stirrup spacings printed at most 1.0, the counts and the extremes
! (edges from 0 and 10, principal stresses from 0 and 100, spacings from 100 and 0, each
! combination afresh) are formed here by the statements' rules.
program range_tables
  implicit none
  integer :: elem(3) = [1, 2, 3], kinds(3) = [1, 2, 3]
  character(1) :: node(3) = ['i', 'j', 'i']
  real(4) :: e(4, 3, 3), pc(3, 3), pt(3, 3), sp(3, 3), tr(5, 3, 3)
  character(1) :: em(4, 3, 3), pcm(3, 3), ptm(3, 3)
  integer :: nt(3), tn(5, 3), ts(5, 3), c
  e = 0; pc = 0; pt = 0; sp = 0; tr = 0; em = ' '; pcm = ' '; ptm = ' '
  e(:, 2, 1) = [12.5, 0.5, 14.0, -0.01]; em(4, 2, 1) = '*'
  e(:, 3, 1) = [14.01, 1.0, 3.0, 2.0]; em(1, 3, 1) = '*'
  e(:, 2, 2) = [16.8, -0.5, 9.0, 1.5]; em(2, 2, 2) = '*'
  e(:, 3, 2) = [15.0, 0.25, 16.81, 0.0]; em(3, 3, 2) = '*'
  e(:, 2, 3) = [10.0, 9.5, 8.0, 7.5]
  e(:, 3, 3) = [11.0, 10.5, 12.0, 11.5]
  pc(2:3, 1) = [16.8, 16.81]; pcm(3, 1) = '*'; pt(2:3, 1) = [-2.09, -2.08]; ptm(2, 1) = '*'
  pc(2:3, 2) = [18.2, 3.0]; pt(2:3, 2) = [-2.34, -2.35]; ptm(3, 2) = '*'
  pc(2:3, 3) = [18.21, 4.0]; pcm(2, 3) = '*'; pt(2:3, 3) = [-1.0, -0.5]
  sp(2:3, 1) = [1.25, 0.123]
  sp(2:3, 2) = [0.25, 0.2]
  sp(2:3, 3) = [0.05, 0.25]
  ! Steel records 1 strand, 2 cold-drawn bar (kind 2), 3 HRB400 (kind 3).
  nt = [0, 5, 1]
  tn(:, 2) = [1, 2, 3, 4, 5]; ts(:, 2) = [1, 1, 2, 2, 3]; tn(1, 3) = 6; ts(1, 3) = 3
  tr(:, 2, 1) = [0.65, 0.651, 0.80, 0.801, 0.65]; tr(1, 3, 1) = 0.66
  tr(:, 2, 2) = [0.70, 0.701, 0.85, 0.851, 0.70]; tr(1, 3, 2) = 0.69
  tr(:, 2, 3) = tr(:, 2, 2); tr(1, 3, 3) = 0.71
  write (*, 100)
100 format(/, /, /, 5X, '**************', '运营阶段验算(正常使用极限状态)**************', /)
  write (*, 101)
101 format(9X, '    -------根据桥规 JTJ 023-85 -------------', /)
  do c = 1, 3
    call combination(c)
  end do
contains
  subroutine combination(c)
    integer, intent(in) :: c
    integer :: j, k, cnt(4), n1, n2, nf
    real(4) :: ex(4), lim, lc, lt, pmax, pmin, s, smin, smax, limit, rmax
    character(1) :: mk(5)
    real(4) :: lm(5)
    if (c == 1) write (*, '(/,18X,"+++++++++++ 荷载组合 Ⅰ++++++++++++")')
    if (c == 2) write (*, '(/,/,/,18X,"+++++++++++ 荷载组合 Ⅱ++++++++++++")')
    if (c == 3) write (*, '(/,/,/,18X,"+++++++++++ 荷载组合 Ⅲ +++++++++++")')
    write (*, '(/,/,10X,"-------荷载组合__",I1," 混凝土的最大正应力--------")') c
    if (c == 1) then
      write (*, '(/,12X,"根据桥规 JTJ 023-85 第5.2.21条"," 控制压应力 σha≤0.5Rab (5.2.21-1)")')
      write (*, '(12X,"                    第5.2.22条"," 控制拉应力  σh-σ≥0",/)')
      lim = 14.0
    else
      write (*, '(/,12X,"根据桥规 JTJ 023-85 第5.2.21条"," 控制压应力 σha≤0.6Rab (5.2.21-2)",/)')
      lim = 16.8
    end if
    write (*, '(" 单元号  结点号    上缘正应力           下缘正","应力      控制压应力  控制拉应力")')
    write (*, '("                  最大      最小      最大     "," 最小")')
    cnt = 0
    ex = [0.0, 10.0, 0.0, 10.0]
    do j = 2, 3
      if (c == 1) then
        write (*, '(1X,I4,6X,A1,1X,F10.2,A1,1X,F8.2,A1,1X,F9.2,A1,1X,F8.2,A1,1X,F10.2,2X,F10.1)') &
          elem(j), node(j), (e(k, j, c), em(k, j, c), k = 1, 4), lim, 0.0
      else
        write (*, '(1X,I4,6X,A1,1X,F10.2,A1,1X,F8.2,A1,1X,F9.2,A1,1X,F8.2,A1,1X,F9.2)') &
          elem(j), node(j), (e(k, j, c), em(k, j, c), k = 1, 4), lim
      end if
      do k = 1, 4
        if (em(k, j, c) == '*') cnt(k) = cnt(k) + 1
      end do
      ex(1) = max(ex(1), e(1, j, c)); ex(2) = min(ex(2), e(2, j, c))
      ex(3) = max(ex(3), e(3, j, c)); ex(4) = min(ex(4), e(4, j, c))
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
      lc = 16.8; lt = -2.08
    else
      write (*, '(10X,"----控制压应力 σza≤0.65Rab (5.2.24-4)")')
      write (*, '(10X,"----控制拉应力 σzl≤0.9Rlb (5.2.24-3)",/)')
      lc = 18.2; lt = -2.34
    end if
    write (*, '("单元号   结点号      最大主应力     最小主应力","   控制压应力    控制拉应力")')
    n1 = 0; n2 = 0; pmax = 0.0; pmin = 100.0
    do j = 2, 3
      write (*, '(1X,I4,7X,A1,3X,F10.2,A1,4X,F10.2,A1,5X,F10.2,4X,F10.2)') &
        elem(j), node(j), pc(j, c), pcm(j, c), pt(j, c), ptm(j, c), lc, lt
      if (pcm(j, c) == '*') n1 = n1 + 1
      if (ptm(j, c) == '*') n2 = n2 + 1
      pmax = max(pmax, pc(j, c)); pmin = min(pmin, pt(j, c))
    end do
    write (*, '(/,1X,"最大主应力不满足要求的断面数:",I4)') n1
    write (*, '(1X,"最小主应力不满足要求的断面数:",I4)') n2
    write (*, '(1X,"最大主应力=",F10.2)') pmax
    write (*, '(1X,"最小主应力=",F10.2)') pmin

    write (*, '(/,/,5X,"---------荷载组合__",I1," 各截面抗剪箍筋间距计算值----------",/)') c
    write (*, '(10X,"----根据桥规 JTJ 023-85 第5.2.18条",/)')
    write (*, '(" 单元号     结点号      间距")')
    smin = 100.0; smax = 0.0
    do j = 2, 3
      s = min(sp(j, c), 1.0)
      write (*, '(1X,I4,10X,A1,4X,F9.3)') elem(j), node(j), s
      smin = min(smin, s); smax = max(smax, s)
    end do
    write (*, '(/,1X,"最小箍筋间距=",F6.2)') smin
    write (*, '(1X,"最大箍筋间距=",F6.2)') smax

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
    do j = 2, 3
      write (*, '(/,1X,"单元号 ",I4," 结点号",A1)') elem(j), node(j)
      write (*, '(1X,3("№:   σy/Ryb    控制比",4X))')
      nf = 0; rmax = 0.0
      do k = 1, nt(j)
        if (kinds(ts(k, j)) == 2) then
          limit = merge(0.80, 0.85, c == 1)
        else
          limit = merge(0.65, 0.70, c == 1)
        end if
        mk(k) = merge('*', ' ', tr(k, j, c) > limit)
        lm(k) = limit
        if (mk(k) == '*') nf = nf + 1
        rmax = max(rmax, tr(k, j, c))
      end do
      write (*, '(3(I4,4X,F5.3,A1,4X,F5.3,5X))') (tn(k, j), tr(k, j, c), mk(k), lm(k), k = 1, nt(j))
      write (*, '(1X,"应力超过限值的钢束数:",I4)') nf
      write (*, '(1X,"钢束最大应力比=",F5.3)') rmax
    end do
  end subroutine
end program
