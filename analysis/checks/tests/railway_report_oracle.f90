! The railway section-check report of a small run, written by gfortran from the report's layout:
! one construction stage (stage 3) of two sections, the second not checked; the service stage of
! three sections, the second not checked; both load combinations; torsion asked for. The test
! compiles this file as GBK and compares its output with the writer's, byte for byte.
program railway_report
  implicit none
  character(256) :: src
  character(1) :: letter(3), m
  integer :: elem(3), c, p, j, k, n, cnt(5), nt(2)
  real(4) :: cs(2, 2), vmax(5), vmin(2)
  character(1) :: cm(2, 2)
  real(4) :: edge(5, 2, 2), sv(2, 2), crack(2, 2, 2), prin(2, 2, 2), sk(2, 2), tor(2, 2, 2)
  character(1) :: edgem(5, 2, 2), crackm(2, 2, 2), prinm(2, 2, 2), skm(2, 2)
  integer :: kind(2, 2), tn(3, 2), nbad
  real(4) :: ratio(3, 2), rng(3, 2), allow(3, 2), f, rmax, gmax, smin, smax
  character(20) :: kt(7)
  character(1) :: tm(3)
  character(60) :: list

  src = '原始数据文件名: /data/rail.dat'
  elem = [1, 2, 3]
  letter = ['i', 'j', 'i']
  kt = ['受弯                ', '小偏心受压          ', '大偏心受压          ', '小偏心受拉          ', &
        '大偏心受拉          ', '轴心受压            ', '轴心受拉            ']
  ! Construction: section 1 top, bottom; section 2 not checked.
  cs(1, 1) = 12.3456; cm(1, 1) = ' '; cs(2, 1) = -2.5; cm(2, 1) = '*'
  ! Service, per combination c and checked section p (sections 1 and 3).
  do c = 1, 2
    edge(:, 1, c) = [10.5, 2.25, 17.0, -0.5, 3.2]
    edgem(:, 1, c) = [' ', ' ', '*', '*', ' ']
    edge(:, 2, c) = [8.0, 1.0, 12.0, 0.75, 6.0]
    edgem(:, 2, c) = [' ', ' ', ' ', ' ', '*']
    crack(:, 1, c) = [1.35, 1.1]; crackm(:, 1, c) = [' ', '*']
    crack(:, 2, c) = [100.0, 2.5]; crackm(:, 2, c) = [' ', ' ']
    prin(:, 1, c) = [12.5, -0.8]; prinm(:, 1, c) = [' ', ' ']
    prin(:, 2, c) = [21.0, -3.5]; prinm(:, 2, c) = ['*', '*']
    sk(1, c) = 2.35; skm(1, c) = ' '; kind(1, c) = 1
    tor(:, 1, c) = [0.123, 0.456]; tor(:, 2, c) = [1.0, 1.0]
  end do
  sv(:, 1) = [0.15, 1.5]; sv(:, 2) = [0.17, 1.5]
  sk(2, 1) = -1.5; skm(2, 1) = ' '; kind(2, 1) = 1
  sk(2, 2) = 1.7; skm(2, 2) = '*'; kind(2, 2) = 3
  nt = [1, 3]
  tn(1, 1) = 5; ratio(1, 1) = 0.55; rng(1, 1) = 120.5; allow(1, 1) = 150.0
  tn(:, 2) = [1, 2, 3]; ratio(:, 2) = [0.6, 0.61, 0.4]; rng(:, 2) = [140.0, 30.0, 95.25]
  allow(:, 2) = [140.0, 80.0, 80.0]

  write(*, '('' 该结果对应的原始数据文件: '',A,/)') src
  write(*, '(/,/,/,8X,''******************* 程序VARL 截面验算结果'','' *******************'')')
  write(*, '(/,20X,''--------根据规范: '',A,''---------'',/)') 'TB10002.3-99'
  write(*, '(15X,''说明: (1) 标 * 者表示该项指标不满足规范要求'',/,' // &
    '15X,''      (2) 单位: 应力为MPa, 力为kN, 力矩为kN-M'',/,' // &
    '15X,''      (3) 砼的轴力和正应力以压为正, 钢筋的则以拉为正'',/,' // &
    '15X,''      (4) 本验算结果仅适用于主梁'',/,' // &
    '15X,''      (5) 本验算结果未考虑地震力的影响'',/,' // &
    '15X,''      (6) 抗剪和抗扭箍筋是分别计算的, '',''配筋时应将二者迭加'',/,' // &
    '21X,''(7) 抗剪和抗扭钢筋计算未考虑构造要求, 未检验最小配筋率.'',/,' // &
    '25X,''如果输出的抗扭箍筋间距和抗扭纵筋间距为零或小于'',/,' // &
    '25X,''规范规定的最小间距, 则表示截面太小不足以抵抗扭矩,'',/,' // &
    '25X,''应修改截面或设法减小扭矩. 如果输出的间距大于规范'',/,' // &
    '25X,''规定的最大间距, 则表示可按构造配筋'',/,' // &
    '15X,''      (8) 抗扭箍筋必须为沿截面周边的封闭形, 抗扭纵筋必'',/,' // &
    '15X,''          须沿截面周边均匀对称布置'')')

  ! Construction stages.
  write(*, '(/,10X,''**************** 施工阶段应力验算 ***************'',/)')
  write(*, '(13X,''---根据桥规 TB10002.3-99 第6.4.4条'',/,16X,''压应力 C30～C40混凝土 σc≤0.70fc′(MPa)'',/,' // &
    '16X,''       C50～C60混凝土 σc≤0.75fc′(MPa)'',/,16X,''拉应力  σct≤0.70fct′(MPa)'',/)')
  write(*, '(/,10X,''#### 施工阶段应力--- 阶段号: '',I4,'' ##'',/)') 3
  write(*, '(10X,''单元号  结点号    上缘应力    下缘应力'')')
  write(*, '(11X,I4,6X,A1,1X,F10.2,A1,2X,F10.2,A1)') 1, 'i', cs(1, 1), cm(1, 1), cs(2, 1), cm(2, 1)
  write(*, '(11X,''上缘应力不满足要求的断面数:'',I4,1X)') 0
  write(*, '(11X,''下缘应力不满足要求的断面数:'',I4,1X)') 1
  write(*, '(11X,''上缘最大应力='',F10.2,1X)') max(0.0, cs(1, 1))
  write(*, '(11X,''上缘最小应力='',F10.2,1X)') min(10.0, cs(1, 1))
  write(*, '(11X,''下缘最大应力='',F10.2,1X)') max(0.0, cs(2, 1))
  write(*, '(11X,''下缘最小应力='',F10.2,/)') min(10.0, cs(2, 1))

  write(*, '(/,/,10X,''***************** 运营阶段验算 ****************'')')
  do c = 1, 2
    if (c == 1) write(*, '(/,/,13X,''+++++++++++++ 荷载组合:'','' 主力 ++++++++++++++'',/)')
    if (c == 2) write(*, '(/,/,13X,''+++++++++++++ 荷载组合:'','' 主力 + 附加力 +++++++++++++'',/)')
    ! Largest stresses and shear.
    write(*, '(/,10X,''*************运营阶段混凝土的最大应力***********'')')
    f = 0.50
    if (c == 2) f = 0.55
    write(*, '(/,11X,''根据桥规 TB10002.3-99 第6.3.11条'',/,13X,''--- 最大压应力 σc≤'',F4.2,''fc (MPa)'',' // &
      ''' 且不容许出现拉应力'')') f
    write(*, '(/,11X,''根据桥规 TB10002.3-99 第6.3.15 条'',/,13X,''--- 最大剪应力:'',/,' // &
      '''   τc=τ-τp≤0.17fc          (MPa) 无竖向预应力'',/,' // &
      ''' 或τc=τ-τp≤0.17fc+0.55σcy (MPa) 有竖向预应力'',/)')
    write(*, '(3X,''单元号  结点号    上缘正应力           '',''下缘正应力      最大剪应力'')')
    write(*, '(3X,''                 最大      最小      最大'',''      最小'')')
    cnt = 0; vmax = 0.0; vmin = 10.0
    do p = 1, 2
      j = 2 * p - 1
      write(*, '(3X,I4,6X,A1,3X,F8.2,A1,1X,F8.2,A1,2X,F8.2,A1,1X,F8.2,A1,2X,F8.2,A1)') elem(j), letter(j), &
        (edge(k, p, c), edgem(k, p, c), k = 1, 5)
      do k = 1, 5
        if (edgem(k, p, c) == '*') cnt(k) = cnt(k) + 1
      end do
      vmax(1) = max(vmax(1), edge(1, p, c)); vmin(1) = min(vmin(1), edge(2, p, c))
      vmax(3) = max(vmax(3), edge(3, p, c)); vmin(2) = min(vmin(2), edge(4, p, c))
      vmax(5) = max(vmax(5), edge(5, p, c))
    end do
    write(*, '(/,3X,''上缘最大应力不满足要求的断面数:'',I4)') cnt(1)
    write(*, '(3X,''上缘最小应力不满足要求的断面数:'',I4)') cnt(2)
    write(*, '(3X,''下缘最大应力不满足要求的断面数:'',I4)') cnt(3)
    write(*, '(3X,''下缘最小应力不满足要求的断面数:'',I4)') cnt(4)
    write(*, '(3X,''剪应力不满足要求的断面数:'',I4)') cnt(5)
    write(*, '(3X,''上缘最大应力='',F10.2)') vmax(1)
    write(*, '(3X,''上缘最小应力='',F10.2)') vmin(1)
    write(*, '(3X,''下缘最大应力='',F10.2)') vmax(3)
    write(*, '(3X,''下缘最小应力='',F10.2)') vmin(2)
    write(*, '(3X,''最大剪应力='',F10.2)') vmax(5)
    ! Stirrup spacings: each combination its own.
    write(*, '(/,/,/,12X,''************ 各截面抗剪箍筋间距计算值 *************'',/)')
    write(*, '(16X,''----根据桥规 TB10002.3-99 第6.3.17 条'',/)')
    write(*, '(5X,''说明：此处的箍筋间距仅供设计参考，设计者'',''还应考虑规范的构造要求'',/,' // &
      '11X,''和实际情况确定实际的间距。'')')
    write(*, '(12X,''单元号     结点号      间距'')')
    smin = 100.0; smax = 0.0
    do p = 1, 2
      j = 2 * p - 1
      write(*, '(12X,I4,10X,A1,4X,F9.3)') elem(j), letter(j), sv(p, c)
      smin = min(smin, sv(p, c)); smax = max(smax, sv(p, c))
    end do
    write(*, '(13X,''最小箍筋间距='',F6.2,1X)') smin
    write(*, '(13X,''最大箍筋间距='',F6.2,1X)') smax
    ! Crack resistance.
    write(*, '(/,/,/,12X,''********** 运营阶段抗裂安全系数 **********'',/)')
    write(*, '(16X,''-----根据桥规 TB10002.3-99 第6.3.9条'',/)')
    write(*, '(3X,''单元号     结点号          抗裂安全系数'')')
    write(*, '(13X,''             上缘           下缘'')')
    cnt = 0; vmin = 100.0
    do p = 1, 2
      j = 2 * p - 1
      write(*, '(3X,I4,7X,A1,8X,F9.2,A1,4X,F9.2,A1)') elem(j), letter(j), (crack(k, p, c), crackm(k, p, c), k = 1, 2)
      do k = 1, 2
        if (crackm(k, p, c) == '*') cnt(k) = cnt(k) + 1
        vmin(k) = min(vmin(k), crack(k, p, c))
      end do
    end do
    write(*, '(3X,''上缘抗裂不满足要求的断面数:'',I4,1X)') cnt(1)
    write(*, '(3X,''下缘抗裂不满足要求的断面数:'',I4,1X)') cnt(2)
    write(*, '(3X,''上缘抗裂安全系数最小值='',F6.2,1X)') vmin(1)
    write(*, '(3X,''下缘抗裂安全系数最小值='',F6.2,1X)') vmin(2)
    ! Principal stresses.
    write(*, '(/,/,/,10X,''************ 运营阶段混凝土的主应力 *************'',/)')
    write(*, '(16X,''----根据桥规 TB10002.3-99 第6.3.9条'',/)')
    write(*, '(8X,''单元号   结点号      最大主应力'',''      最小主应力'')')
    cnt = 0; smax = 0.0; smin = 100.0
    do p = 1, 2
      j = 2 * p - 1
      write(*, '(8X,I4,7X,A1,5X,F10.2,A1,6X,F10.2,A1)') elem(j), letter(j), (prin(k, p, c), prinm(k, p, c), k = 1, 2)
      do k = 1, 2
        if (prinm(k, p, c) == '*') cnt(k) = cnt(k) + 1
      end do
      smax = max(smax, prin(1, p, c)); smin = min(smin, prin(2, p, c))
    end do
    write(*, '(9X,''最大主应力不满足要求的断面数:'',I4,1X)') cnt(1)
    write(*, '(9X,''最小主应力不满足要求的断面数:'',I4,1X)') cnt(2)
    write(*, '(9X,''最大主应力='',F10.2,1X)') smax
    write(*, '(9X,''最小主应力='',F10.2,1X)') smin
    ! Strength.
    write(*, '(/,/,/,10X,''************* 运营阶段正截面强度安全系数 *************'',/)')
    write(*, '(10X,''---根据桥规 TBJ TB10002.3-99 第6.2 节'',/)')
    write(*, '(12X,''单元号   结点号    安全系数     受力特点'')')
    n = 0; smin = 100.0
    do p = 1, 2
      j = 2 * p - 1
      f = sk(p, c); m = skm(p, c)
      if (m == '*') n = n + 1
      if (kind(p, c) == 1 .and. f < -0.001) then
        f = -f
        if (m /= '*') then
          m = '*'; n = n + 1
        end if
        write(*, '('' 警告!! 下个截面受压区高度超限,x/ho > 0.4'')')
      end if
      smin = min(smin, f)
      write(*, '(12X,I4,7X,A1,3X,F10.2,A1,6X,A20)') elem(j), letter(j), f, m, kt(kind(p, c))
    end do
    write(*, '(13X,''正截面强度不满足要求的断面数:'',I4,1X)') n
    write(*, '(13X,''正截面强度最小比值(承载能力/内力绝对值)='',F6.2,1X)') smin
    ! Torsion.
    write(*, '(/,/,1X,''================各截面抗扭钢筋间距计算值(m)================'',/,/,' // &
      ''' 单元号   结点号    抗扭箍筋间距      抗扭纵筋间距'')')
    do p = 1, 2
      j = 2 * p - 1
      write(*, '(1X,I4,7X,A1,4X,F13.3,4X,F13.3)') elem(j), letter(j), tor(1, p, c), tor(2, p, c)
    end do
    ! Tendons.
    write(*, '(/,/,/,10X,''***********运营阶段钢束中的最大应力比**********'',/)')
    write(*, '(16X,''----根据桥规 TB10002.3-99 第6.3.13/14 条'',/)')
    write(*, '(16X,''σy/Ryj=钢束应力/钢束强度'',/)')
    do p = 1, 2
      j = 2 * p - 1
      nbad = 0; rmax = 0.0; gmax = 0.0
      do k = 1, nt(p)
        tm(k) = ' '
        if (ratio(k, p) > 0.6 .or. rng(k, p) > allow(k, p)) tm(k) = '*'
        if (tm(k) == '*') nbad = nbad + 1
        rmax = max(rmax, ratio(k, p)); gmax = max(gmax, rng(k, p))
      end do
      write(*, '(/,4X,''单元号 '',I4,'' 结点号'',A1)') elem(j), letter(j)
      write(*, '(1X,2('' №   σy/Ryj   控制比'',3X,''应力幅    允许值   | ''))')
      write(*, '(2(I4,4X,F5.3,A1,4X,F5.3,2X,F8.3,4X,F4.0,4X,A1))') &
        (tn(k, p), ratio(k, p), tm(k), 0.6, rng(k, p), allow(k, p), '|', k = 1, nt(p))
      write(*, '(1X,''应力或者应力幅超过限值的钢束数:'',I4,1X)') nbad
      write(*, '(1X,''钢束最大应力比='',F5.3,/)') rmax
      write(*, '(1X,''钢束最大应力幅='',F8.3,/)') gmax
    end do
  end do
  ! The sections not checked.
  write(*, '(/,79(''*''),/,''   下列断面无预应力筋, 未予验算:'')')
  write(list, '(I5,A1)') elem(2), letter(2)
  write(*, '(A)') list(1:6)
end program railway_report
