#!/usr/bin/python3
"""Writes the data file of the largest bridge model the input limits allow, for the benchmarks.

A continuous box girder of 1500 elements of 1 m and 1501 nodes over 150 spans of 10 m (151
supports), built in 300 stages: stage 1 casts the first span, stages 2 to 299 add 5 m each (every
other stage reaches the next pier), stage 300 is the service stage. The alignment is straight for
the first 50 spans and then a reverse curve (R = 800 m, then -800 m), so that the section types are
renumbered by curvature. Every stage tensions two short segment tendons; every completed span
tensions its own span tendon with a geometry type of its own: 748 tendon groups over 152 geometry
types. Every node is a check section (1501 in 151 groups) and, by default, every stage is a check
stage. The service stage has temperature, settlements, wind, lane, vehicle-column (汽车—20), crowd,
railway (standard live load and LM71) loads and seismic data.

With --elements N (a multiple of 10, at least 100) the same bridge is N elements long, cast 5
elements a stage (2 + (N - 10)/5 stages); the curves begin after the first and the second third
of its spans. The default, 1500, is the largest model.

With --variant the live loads and the checks are chosen so that every program of the chain can run
at the limit: `mixed` (the default: every live-load family above, section checks), `highway` (公路—I
on three lanes and the crowd, the highway section checks of VARL-HK), `estimate` (the same loads,
the reinforcement estimate of varl-ps and varl-pf instead of the checks), `railway` (the railway
standard live load and LM71 alone, the railway checks of varl-rk).

Usage: make_large_model.py OUTPUT [--check-stages N] [--elements N] [--variant NAME]
The file is written in GBK, as every data file of the system.
"""
import argparse

VARIANTS = ("mixed", "highway", "estimate", "railway")
NELEM = 1500
NPOIN = NELEM + 1
SPAN = 10                      # elements per span
NSPAN = NELEM // SPAN          # 150
NSTAGE = 300
FIRST = 10                     # elements cast in stage 1
STEP = 5                       # elements cast in each of stages 2 .. NSTAGE - 1


def stage_of(e):
    """Construction stage in which element e (1-based) is cast."""
    return 1 if e <= FIRST else 2 + (e - FIRST - 1) // STEP


def times(s):
    if s < NSTAGE:
        return 10.0 * (s - 1), 10.0 * s
    return 10.0 * (NSTAGE - 1), 10.0 * (NSTAGE - 1) + 3650.0


def radius(e):
    span = (e - 1) // SPAN + 1
    if span <= NSPAN // 3:
        return 1.0e20
    return 800.0 if span <= 2 * NSPAN // 3 else -800.0


def set_length(nelem):
    """Sets the model's element count and what follows from it."""
    global NELEM, NPOIN, NSPAN, NSTAGE
    if nelem < 100 or nelem % SPAN != 0:
        raise SystemExit(f"--elements {nelem}: a multiple of {SPAN}, at least 100")
    NELEM = nelem
    NPOIN = NELEM + 1
    NSPAN = NELEM // SPAN
    NSTAGE = 2 + (NELEM - FIRST) // STEP


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("output")
    ap.add_argument("--check-stages", type=int, default=NSTAGE,
                    help="number of check stages, spread evenly and always ending with the service stage")
    ap.add_argument("--elements", type=int, default=NELEM, help="elements of the girder (a multiple of 10)")
    ap.add_argument("--variant", choices=VARIANTS, default="mixed", help="live loads and checks (see above)")
    args = ap.parse_args()
    set_length(args.elements)
    assert stage_of(NELEM) == NSTAGE - 1

    out = []
    w = out.append
    w("NEW VERSION")
    w(f"; 基准测试模型: {NELEM} 单元, {NPOIN} 节点, {NSPAN} 跨连续箱梁, {NSTAGE} 个施工阶段 (由程序生成)")
    supports = [1 + SPAN * k for k in range(NSPAN + 1)]
    ngroup = NSPAN + 1
    w("; ==== 第一章  控制数据")
    w("16")
    # NELEM NPOIN NSUPP NSUPT NSECT NMATE NPDEK NPCHK NGROUP NPMSU NSTAGE NPDIS NDIATP NDIAPH
    w(f"{NELEM} {NPOIN} {len(supports)} 2 2 1 {NPOIN} {NPOIN} {ngroup} 0 {NSTAGE} {NSPAN} 1 {len(supports)}")
    # IFDDEX1 and the structure safety grade: 1 (the 2004 highway code), 0 for the railway code.
    w("0 0" if args.variant == "railway" else "0 1")
    w("; ==== 第二章  材料特性")
    w("34500 0.2 1.0E-5 26.0 22.4 1.83 50")
    w("; ==== 第三章  单元信息")
    for e in range(1, NELEM + 1):
        w(f"{e} {e} {e + 1}")
    w("over")
    for e in range(1, NELEM + 1):
        i_pier = (e - 1) % SPAN == 0
        j_pier = e % SPAN == 0
        w(f"{e} {2 if i_pier else 1} {2 if j_pier else 1}")
    w("over")
    w(f"1 1 1\n{NELEM} 1\nover")
    for e in range(1, NELEM + 1):
        w(f"{e} {radius(e):.6g}")
    w("over")
    for e in range(1, NELEM + 1):
        w(f"{e} {times(stage_of(e))[0] + 1.0:.1f}")
    w("over")
    w("0")
    w("; ==== 第四章  节点信息")
    for n in range(1, NPOIN + 1):
        w(f"{n} {float(n - 1):.1f}")
    w("over")
    w(f"1 0.0 1\n{NPOIN} 0.0\nover")
    w(f"1 1 1\n{NPOIN} {NPOIN}\nover")
    for k in range(1, NSPAN + 1):
        w(f"{k} {SPAN * (k - 1) + 6}")
    w("over")
    for k in range(1, NSPAN + 1):
        w(f"{k} {SPAN} 0 {float(SPAN):.1f}")
        for j in range(SPAN):
            row = SPAN * (k - 1) + j + 1
            w(f"{row} {row} 0")
        w("over")
    w(f"{ngroup} 1 0 {float(SPAN):.1f}\n{NPOIN} {NELEM} 1\nover")
    for k, n in enumerate(supports, 1):
        w(f"{k} {n} 1")
    w("over")
    w("; ==== 第五章  截面几何尺寸")
    w("2 0 1")
    w("3.00 0.00 3.25 1.40 4.20 1.55 6.00 1.62 6.00 1.80 0.00 1.80")
    w("0.00 1.55 2.30 1.55 2.79 1.35 2.63 0.45 2.33 0.25 0.00 0.25")
    w("0.0")
    w("3.00 0.00 3.25 1.40 4.20 1.55 6.00 1.62 6.00 1.80 0.00 1.80")
    w("0.00 1.55 2.15 1.55 2.64 1.35 2.53 0.75 2.23 0.45 0.00 0.45")
    w("0.0")
    w("3.00 0.00 3.25 1.40 0.00 1.80")
    w("0.00 1.20 0.50 1.20 0.60 1.10 0.60 0.50 0.50 0.40 0.00 0.40")
    w("1.50")
    w("; ==== 第六章  约束信息")
    w("1 1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0")
    w("2 0.0 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0")
    w("over")
    for k, n in enumerate(supports, 1):
        install = 1 if n == 1 else stage_of(n - 1)
        w(f"{k} {n} {install} 1000 {1 if k == 1 else 2}")
    w("over")
    w("; ==== 第七章  混凝土收缩徐变信息")
    w("5 1\n0.8 0.4 0.70 7.0\n0.5")
    w("; ==== 第八章  预应力钢筋信息")
    nstlg = 2 + NSPAN
    # NSTLG entered negative: the tendons' Z are axis Z as written, so that on the curves each
    # segment tendon (2.7 m off the axis) stays within the segment its stage casts.
    w(f"{-nstlg} 1")
    w("1 2003\n2 2003")
    w(f"3 2004 1\n{nstlg} 2004")
    w("over")
    w("0.0 0.80 0.0\n5.0 1.00 40.0\n10.0 0.80 0.0")
    w("0.0 0.80 0.0\n2.5 1.00 20.0\n5.0 0.80 0.0")
    for k in range(1, NSPAN + 1):
        sag = 1.55 + 0.001 * (k % 10)
        w(f"0.0 0.90 0.0\n3.0 {sag:.3f} 15.0\n7.0 {sag:.3f} 15.0\n10.0 0.90 0.0")
    w("over")
    groups = []  # (type, INS, IASM, ZT0, X)
    for s in range(1, NSTAGE):
        z0 = 0.0 if s == 1 else float(FIRST + STEP * (s - 2))
        for x in (-2.7, 2.7):
            groups.append((1 if s == 1 else 2, 12, s, z0, x))
    for k in range(1, NSPAN + 1):
        groups.append((2 + k, 24, stage_of(SPAN * k), float(SPAN * (k - 1)), 0.0))
    w(str(len(groups)))
    for g, (t, ins, s, _, _) in enumerate(groups, 1):
        w(f"{g} {t} 1 {ins} {s} 1000 2")
    w("over")
    for g, (_, _, _, z0, x) in enumerate(groups, 1):
        w(f"{g} {z0:.1f} 0.0 {z0 + 1.0:.1f} 0.0 {x:.1f}")
    w("over")
    w("1 4.24E-4 1.40E-4 1.95E5 1395.0 0.3 0.25 0.0015 0.006 1860.0 1260.0 390.0 1")
    w("; ==== 第九章  施工阶段信息")
    w("2995.0 63.4 0.0")
    w(f"2\n{NSTAGE // 2} {NSTAGE - 1}")
    for s in range(1, NSTAGE + 1):
        sd, ed = times(s)
        w(f"{s} {sd:.1f} {ed:.1f} 0")
        new = [e for e in range(1, NELEM + 1) if stage_of(e) == s]
        w(str(len(new)))
        if new:
            for k, e in enumerate(new, 1):
                w(f"{k} {e} 8 20.0 1.0")
            w("over")
    w("; ==== 第十章  荷载信息")
    w("2 1 1 1\n20.0 -20.0\n14.0 5.5")
    settled = supports[1:11]
    w(str(len(settled)))
    for k in range(2, 12):
        w(f"{k} 0.0 0.010 0.0")
    w("0.8 1.5")
    live = {
        "highway": ["15 3\n1.0 0.0 0.0 -3.75 0.0\n1.0 0.0 0.0 0.0 0.0\n1.0 0.0 0.0 3.75 0.0\n1.25",
                    "0 2\n1.0 0.0 0.0 -5.5 0.0\n1.0 0.0 0.0 5.5 0.0\n1.0"],
        "column": ["3 1\n1.0 0.0 0.0 0.0 0.0\n1.3"],
        # The railway standard live load and LM71 on ballasted track, one track on the axis each.
        "railway": ["50 1\n1.0 0.0 0.0 0.0 0.0\n1.0", "60 1\n1.0 0.0 0.0 0.0 0.0\n1.0"],
    }
    families = {"mixed": ["highway", "column", "railway"], "highway": ["highway"], "estimate": ["highway"],
                "railway": ["railway"]}[args.variant]
    loads = [load for f in families for load in live[f]]
    if args.variant == "railway":
        # The earlier codes (safety grade 0) give no impact factor after the load positions.
        loads = [load.rsplit("\n", 1)[0] for load in loads]
    w(str(len(loads)))
    for load in loads:
        w(load)
    if "highway" in families:
        # The deck spans of the lane loads (公路—I): their supports.
        w("3.0")
        w(f"{len(supports)} 3")
        for i in range(0, len(supports), 10):
            w(" ".join(str(n) for n in supports[i:i + 10]))
    w("; ==== 第十一章  动力计算信息")
    w("30\n2 1.3 0.30 8")
    w("; ==== 第十二章  截面验算信息")
    if args.variant == "estimate":
        # IFCHK 10: the estimate with torsion; sigma_e, Ra, Rl, Kf, Asteel; the torsion stirrups and
        # longitudinal bars (area m2, strength MPa).
        w("10")
        w("200.0 300.0 1.5 1.2 1.0")
        w("2.011E-4 280.0\n0.0120 280.0")
        with open(args.output, "wb") as f:
            f.write(("\n".join(out) + "\n").encode("gbk"))
        return
    w("11")
    n = max(1, min(args.check_stages, NSTAGE))
    stages = sorted({NSTAGE - (NSTAGE * j) // n for j in range(n)})
    w(str(len(stages)))
    for i in range(0, len(stages), 15):
        w(" ".join(str(s) for s in stages[i:i + 15]))
    w("0")
    w("4.524E-4 280.0")
    w("0.45 1.35\n0.45 1.05")
    w("2.011E-4 280.0\n0.0120 280.0")
    with open(args.output, "wb") as f:
        f.write(("\n".join(out) + "\n").encode("gbk"))


if __name__ == "__main__":
    main()
