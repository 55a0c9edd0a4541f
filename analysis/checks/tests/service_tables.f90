! The service tables of the section-check report as the 2004 highway code's report statements
! write them, for the values of service_report_test.cpp: first with the three combinations formed,
! then (after a line "==") with the long-term combination alone. Marks of the tendons, counts and
! extremes are formed here by the statements' rules.
program service_tables
  implicit none
  integer :: elem(3) = [1, 2, 3], chk(3) = [0, 1, 1], kinds(2) = [1, 2]
  character(1) :: node(3) = ['i', 'j', 'i']
  real(4) :: top(3, 3), bot(3, 3), lim(3), pv(3, 3), pl(3), sp(3), tr(5, 3)
  character(1) :: tm(3, 3), bm(3, 3), pm(3, 3)
  integer :: nt(3), tn(5, 3), ts(5, 3)
  top = 0; bot = 0; pv = 0; sp = 0; tr = 0; tn = 0; ts = 0; nt = 0
  tm = ' '; bm = ' '; pm = ' '
  top(2:3, 1) = [1.25, 2.5]; bot(2:3, 1) = [-0.5, 0.75]; bm(2, 1) = '*'; lim(1) = 0.0
  pv(2:3, 1) = [-1.2, -0.3]; pm(2, 1) = '*'; pl(1) = -1.06
  top(2:3, 2) = [0.5, -0.25]; tm(3, 2) = '*'; bot(2:3, 2) = [1.0, 2.0]; lim(2) = 0.0
  pv(2:3, 2) = [3.0, 4.0]; pl(2) = 19.44
  top(2:3, 3) = [12.345, 3.0]; bot(2:3, 3) = [16.21, 4.5]; bm(2, 3) = '*'; lim(3) = 16.2
  pv(2:3, 3) = [5.0, 4.0]; pl(3) = 19.44
  sp(2:3) = [0.123, 0.25]
  nt(2) = 5; tn(:, 2) = [1, 2, 3, 4, 5]; ts(:, 2) = [1, 1, 2, 2, 1]; tr(:, 2) = [0.65, 0.651, 0.79, 0.81, 0.3]
  nt(3) = 1; tn(1, 3) = 6; ts(1, 3) = 1; tr(1, 3) = 0.6
  call service([1, 1, 1])
  write (*, '(A)') '=='
  call service([0, 1, 0])
contains
  subroutine service(f)
    integer, intent(in) :: f(3)
    integer :: c, j, k, n1, n2, nf
    real(4) :: t1, t2, smin, smax, rmax, limit
    character(1) :: mark
    character(1) :: mk(5)
    real(4) :: lm(5)
    write (*, 100)
100 format(/, /, /, 5X, '**************', '运营阶段验算(正常使用极限状态)**************', /)
    write (*, 101)
101 format(9X, '    -------根据桥规 JTG D62-2004----------', /)
    do c = 1, 3
      if (f(c) == 0) cycle
      if (c == 1) then
        write (*, "(/, 18X, '+++++++++++ 短期效应组合 ++++++++++++')")
        write (*, "(/, /, '  正截面抗裂计算----混凝土最小正应力验算')")
        write (*, 110)
110     format(' 根据桥规JTG D62-2004第6.3.1条', /, &
               ' 要求拉应力(受拉为负,因此下式与规范符号相反)', /, &
               ' 满足如下条件（设σt为换算应力）:', /, &
               '   PC预制构件：           σt=σst-0.85σpc ≥ 0', /, &
               '   PC现浇或分段预拼：     σt=σst-0.80σpc ≥ 0', /, &
               '   PPC A类构件(短期组合)：σt=σst-σpc ≥ 0.7ftk', /)
        write (*, "(' 单元号  结点号    上缘正应力σt         下缘正', '应力σt    应力限值')")
      else if (c == 2) then
        write (*, "(/, /, /, 18X, '+++++++++++ 长期效应组合 ++++++++++++')")
        write (*, 120)
120     format(/, /, '   混凝土最小正应力验算 ', /, &
               '   规范没有规定PC构件长期效应组合的抗裂计算，', /, &
               '   但对于PPC A类构件规定如下(受拉为负,因此下式', '与规范符号相反)：', /, &
               '     PPC A类构件(长期组合)：σt=σlt-σpc ≥ 0', /)
        write (*, "(' 对于PC构件，此处列出的结果供参考', /)")
        write (*, "(' 单元号  结点号    上缘正应力σt         下缘正', '应力σt    应力限值')")
      else
        write (*, "(/, /, /, 17X, '+++++++++++ 效应标准值组合 +++++++++++')")
        write (*, "(/, /, '  混凝土最大正应力验算')")
        write (*, "(' 根据桥规JTG D62-2004第7.1.5条', /, &
                  &' 要求压应力(受压为正)σc=σkc+σpt ≤ 0.5fck', /)")
        write (*, "(' 单元号  结点号    上缘正应力σc         下缘正', '应力σc    应力限值')")
      end if
      n1 = 0; n2 = 0
      if (c < 3) then
        t1 = 1e20; t2 = 1e20
      else
        t1 = -1e20; t2 = -1e20
      end if
      do j = 1, 3
        if (chk(j) == 0) cycle
        write (*, "(1X, I4, 6X, A1, 1X, F15.2, A1, 7X, F13.2, A1, 1X, F12.2)") &
          elem(j), node(j), top(j, c), tm(j, c), bot(j, c), bm(j, c), lim(c)
        if (tm(j, c) == '*') n1 = n1 + 1
        if (bm(j, c) == '*') n2 = n2 + 1
        if (c < 3) then
          t1 = min(t1, top(j, c)); t2 = min(t2, bot(j, c))
        else
          t1 = max(t1, top(j, c)); t2 = max(t2, bot(j, c))
        end if
      end do
      if (c < 3) then
        write (*, "(/, 1X, '上缘最小应力不满足要求的断面数:', I4)") n1
        write (*, "(/, 1X, '下缘最小应力不满足要求的断面数:', I4)") n2
        write (*, "(1X, '上缘最小应力=', F10.2)") t1
        write (*, "(1X, '下缘最小应力=', F10.2)") t2
      else
        write (*, "(/, 1X, '上缘最大应力不满足要求的断面数:', I4)") n1
        write (*, "(/, 1X, '下缘最大应力不满足要求的断面数:', I4)") n2
        write (*, "(1X, '上缘最大应力=', F10.2)") t1
        write (*, "(1X, '下缘最大应力=', F10.2)") t2
      end if
      if (c == 2) cycle
      if (c == 1) then
        write (*, "(/, /, 5X, '---------短期效应组合----------', /, &
                  &' 斜截面抗裂计算---混凝土最小主应力验算-----', /)")
        write (*, 140)
140     format(12X, ' 根据桥规JTG D62-2004第6.3.1条', &
               ' 要求最小主应力(受拉为负,因此下式与规范符号相反):', /, &
               '   PC预制构件：           σtp ≥ 0.6ftk', /, &
               '   PC现浇或分段预拼：     σtp ≥ 0.4ftk', /, &
               '   PPC A类预制构件：      σtp ≥ 0.7ftk', /, &
               '   PPC A类现浇或分段预拼：σtp ≥ 0.5ftk', /)
        write (*, "('单元号   结点号    最小主应力   主应力限值')")
        t1 = 1e20
      else
        write (*, "(/, /, 5X, '---------效应标准值组合----------', /, &
                  &'   混凝土最大主应力验算-----', /)")
        write (*, "(' 根据桥规JTG D62-2004第7.1.6条', /, &
                  &' 要求最大主应力(受压为正)σcp ≤ 0.6fck', /)")
        write (*, "('单元号   结点号    最大主应力   主应力限值')")
        t1 = -1e20
      end if
      n1 = 0
      do j = 1, 3
        if (chk(j) == 0) cycle
        write (*, "(1X, I4, 7X, A1, 3X, F10.2, A1, F10.2)") elem(j), node(j), pv(j, c), pm(j, c), pl(c)
        if (pm(j, c) == '*') n1 = n1 + 1
        if (c == 1) then
          t1 = min(t1, pv(j, c))
        else
          t1 = max(t1, pv(j, c))
        end if
      end do
      if (c == 1) then
        write (*, "(/, 1X, '最小主应力不满足要求的断面数:', I4)") n1
        write (*, "(1X, ' 最小主应力=', F10.2)") t1
        cycle
      end if
      write (*, "(/, 1X, '最大主应力不满足要求的断面数:', I4)") n1
      write (*, "(1X, ' 最大主应力=', F10.2)") t1
      write (*, 150)
150   format(/, /, 5X, '---------效应标准值组合----------', /, ' 各截面箍筋间距计算值----------', /, &
             '   仅根据桥规JTG D62-2004第7.1.6条', /, &
             '   按主拉应力计算，未考虑支座附近箍筋加密。')
      write (*, 151)
151   format(5X, '说明：此处的箍筋间距仅供设计参考，设计者', '还应考虑规范的构造要求', /, 11X, &
             '和实际情况确定实际的间距。')
      write (*, "(' 单元号     结点号    箍筋间距')")
      smin = 100; smax = 0
      do j = 1, 3
        if (chk(j) == 0) cycle
        write (*, "(1X, I4, 10X, A1, 4X, F9.3)") elem(j), node(j), sp(j)
        smin = min(smin, sp(j)); smax = max(smax, sp(j))
      end do
      write (*, "(/, 1X, '最小箍筋间距=', F6.2)") smin
      write (*, "(1X, '最大箍筋间距=', F6.2)") smax
      write (*, "(/, /, 5X, '---------效应标准值组合----------', /, &
                &' 预应力钢筋的最大应力----------', /)")
      write (*, "(10X, '----根据桥规 JTG D62-2004 第7.1.5条')")
      write (*, "(14X, &
                &'比值σpp/fpk=钢筋应力/钢筋标准抗拉强度,σpp=(σpe+σp)')")
      write (*, "(14X, '比值限值: 对于钢丝、钢绞线 σpp/fpk≤0.65', /, 14X, &
                &'          对于精轧螺纹钢筋 σpp/fpk≤0.80')")
      do j = 1, 3
        if (chk(j) == 0) cycle
        nf = 0; rmax = 0
        do k = 1, nt(j)
          limit = 0.80
          if (kinds(ts(k, j)) < 2) limit = 0.65
          mark = ' '
          if (tr(k, j) > limit) mark = '*'
          if (mark == '*') nf = nf + 1
          rmax = max(rmax, tr(k, j))
          mk(k) = mark; lm(k) = limit
        end do
        write (*, "(/, 1X, '单元号 ', I4, ' 结点号', A1)") elem(j), node(j)
        write (*, "(1X, 3('№:   σpp/fpk     限值 ', 4X))")
        write (*, "(3(I4, 4X, F5.3, A1, 4X, F5.3, 5X))") (tn(k, j), tr(k, j), mk(k), lm(k), k = 1, nt(j))
        write (*, "(1X, '应力超过限值的钢束数:', I4, 1X)") nf
        write (*, "(1X, '钢束最大应力比值=', F5.3, 1X)") rmax
      end do
    end do
  end subroutine
end program
