// The range table of the values an engineer types (typed_ranges.h) and its check.
#include "analysis/input/typed_ranges.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <vector>

#include "analysis/files/value_ranges.h"
#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"

namespace varl::input {
namespace {

// An infinite bound. A row whose refusal bounds are -kNone and kNone refuses no finite value,
// because at_most still compares a finite float against ±infinity the usual way.
// typed_ranges_markdown shows such a row's refusal as "–" since neither bound is finite, and
// number prints the bound as ∞.
constexpr double kNone = std::numeric_limits<double>::infinity();
// The chain's files hold stresses and moduli in kPa; the data give them in MPa.
constexpr double kKpaPerMpa = 1000.0;
// files::kStressRange holds kPa, so dividing by kKpaPerMpa gives the bounds in the MPa the data
// are typed in. Every row that takes kStressLo and kStressHi shares this one pair of refusal
// bounds.
constexpr double kStressLo = files::kStressRange.lo / kKpaPerMpa;
constexpr double kStressHi = files::kStressRange.hi / kKpaPerMpa;
// The humidities whose factors K1, K2 (mechanics/creep_rules.h) stay within the coefficients the
// static analysis reads (files::kCoefficientRange).
constexpr double kLowestHumidity = -290.0;
// The Humidity row uses these two as its refusal bounds, while its warning range stays 0.4 to 1.0.
// So a typed 0.3 or 2.0 is only warned about, while 5 or -300 is refused.
constexpr double kHighestHumidity = 4.8;
// The largest area of one unit of prestressing steel (m2): ten times a tendon of 75 strands entered
// as one unit (0.0105). A unit beyond it is an area in the wrong unit.
constexpr double kLargestSteelUnit = 0.1;
// The refusal bounds of the values the static analysis's report shows in a narrower field than
// its reader takes.
constexpr files::RealRange kUnitWeightShown = files::shown_in(files::kLoadEffectRange, files::kUnitWeightEcho);
// The rows that take these bounds also set .shown_in to the same echo field. refuse() then words
// their message as the dead-load report being unable to print the value in that field, not as
// later programs being unable to take it.
constexpr files::RealRange kGradeShown = files::shown_in(files::kStressRange, files::kGradeEcho);
constexpr files::RealRange kSecondDeadLoadShown = files::shown_in(files::kLoadEffectRange, files::kSecondDeadLoadEcho);
// The wind pressure and the chapter 10 lengths and multiples share one echo field,
// kServiceLoadEcho, but the wind is narrowed from the load-effect range and the lengths from the
// length range. So the two pairs of refusal bounds can differ.
constexpr files::RealRange kWindShown = files::shown_in(files::kLoadEffectRange, files::kServiceLoadEcho);
// VehicleHeight, LaneFactor, LaneEccentricity, LaneSideFactor and LoadHeight all refuse outside
// this one pair, whether the value is a length or a multiple.
constexpr files::RealRange kServiceLengthShown = files::shown_in(files::kLengthRange, files::kServiceLoadEcho);

// clang-format off
constexpr TypedRange kRows[] = {
    // ---- chapter 2: materials (per material line) --------------------------------------------
    {.id = Typed::Modulus, .chapter = "2", .symbol = "E", .name = "弹性模量E",
     .quantity = "elastic modulus", .unit = "MPa",
     .lo = 1.0e4, .hi = 3.0e5, .refuse_lo = 0, .refuse_hi = files::kModulusRange.hi / kKpaPerMpa,
     .why = "lightweight concrete 1.0E4, C80 3.8E4, steel 2.06E5; a stiffer E is a rigid arm (a warning); a material with "
            "concrete strengths whose E is above 1.0E6 (kPa) or below 1.0E3 (E and γ exchanged, GPa) is warned about "
            "with chapter 2's own message; E must be above 0 (it divides); above 1.0E8 (a modulus in Pa) the static "
            "analysis stops reading the model (refused)",
     .refuse_lo_excluded = true},
    {.id = Typed::Poisson, .chapter = "2", .symbol = "υ", .name = "泊松比υ",
     .quantity = "Poisson's ratio", .unit = "",
     .lo = 0.1, .hi = 0.35, .refuse_lo = files::kPoissonRange.lo, .refuse_hi = files::kPoissonRange.hi,
     .why = "concrete 0.2, steel 0.3; from 0.5 on the later programs divide by 0 (1 - 2υ), and below 0 the static analysis "
            "stops reading the model (refused: 0 ≤ υ < 0.5)",
     .refuse_hi_excluded = true},
    {.id = Typed::ThermalExpansion, .chapter = "2", .symbol = "α", .name = "线膨胀系数α",
     .quantity = "coefficient of thermal expansion", .unit = "1/°C",
     .lo = 1.0e-6, .hi = 1.5e-5, .refuse_lo = files::kCoefficientRange.lo, .refuse_hi = files::kCoefficientRange.hi,
     .why = "concrete 1.0E-5, steel 1.2E-5"},
    {.id = Typed::UnitWeight, .chapter = "2", .symbol = "γ", .name = "容重γ",
     .quantity = "unit weight", .unit = "kN/m3",
     .lo = 15.0, .hi = 100.0, .refuse_lo = kUnitWeightShown.lo, .refuse_hi = kUnitWeightShown.hi, .zero_is_none = true,
     .why = "lightweight concrete 18, reinforced concrete 25 to 26, steel 78.5; 0 for a weightless arm; 2.6 for 26 loses "
            "nine tenths of the dead load, a density in kg/m3 is 2500",
     .hint = "容重以kN/m3计(钢筋混凝土约26)", .shown_in = &files::kUnitWeightEcho},
    {.id = Typed::ConcreteCompression, .chapter = "2", .symbol = "Ra1", .name = "混凝土抗压设计强度Ra1",
     .quantity = "design compressive strength of concrete", .unit = "MPa",
     .lo = 5.0, .hi = 40.0, .refuse_lo = -kNone, .refuse_hi = kNone, .zero_is_none = true,
     .why = "C15 6.9 to C80 34.6 MPa (JTG D62-2004 fcd; JTJ 023-85 alike); 0 for a steel; above Rl1 always"},
    {.id = Typed::ConcreteTension, .chapter = "2", .symbol = "Rl1", .name = "混凝土抗拉设计强度Rl1",
     .quantity = "design tensile strength of concrete", .unit = "MPa",
     .lo = 0.5, .hi = 4.0, .refuse_lo = -kNone, .refuse_hi = kNone, .zero_is_none = true,
     .why = "C15 0.88 to C80 2.10 MPa (ftd); 0 for a steel; a tenth of Ra1"},
    {.id = Typed::ConcreteGrade, .chapter = "2", .symbol = "R", .name = "混凝土标号R",
     .quantity = "concrete grade (the C number)", .unit = "",
     .lo = 15.0, .hi = 80.0, .refuse_lo = kGradeShown.lo, .refuse_hi = kGradeShown.hi, .zero_is_none = true,
     .why = "C15 to C80; 0 for a steel; a concrete (E below 1.0E5 MPa) must give its grade: 0 or below refused with "
            "chapter 2's own message (the creep rules need its mean strength)",
     .hint = "标号填C后的数字(C50填50)", .shown_in = &files::kGradeEcho},
    // ---- chapter 3 ------------------------------------------------------------------------------
    {.id = Typed::RigidJointValue, .chapter = "3.6", .symbol = "r", .name = "刚构结点的r值",
     .quantity = "value carried with a rigid-frame joint", .unit = "m",
     .lo = -30.0, .hi = 30.0, .refuse_lo = files::kOffsetRange.lo, .refuse_hi = files::kOffsetRange.hi,
     .why = "an offset of the joint; beyond ±30 m the static analysis stops reading the model (refused)"},
    // ---- chapters 4 and 6: links and supports ----------------------------------------------------
    {.id = Typed::LinkOffset, .chapter = "4.4", .symbol = "ex, ex1", .name = "主从节点偏心",
     .quantity = "transverse offset of a master-slave link", .unit = "m",
     .lo = -1.0, .hi = 1.0, .refuse_lo = files::kOffsetRange.lo, .refuse_hi = files::kOffsetRange.hi,
     .why = "a bearing's or a web's offset from the axis; beyond ±30 m the static analysis stops reading the model "
            "(refused)",
     .told_by = "chapter 4, its own message"},
    {.id = Typed::LinkStiffness, .chapter = "4.4", .symbol = "STF_MSU", .name = "主从节点弹簧刚度",
     .quantity = "spring stiffness of a master-slave link", .unit = "kN/m, kN·m/rad",
     .lo = 0.0, .hi = kNone, .refuse_lo = files::kStiffnessRange.lo, .refuse_hi = kNone,
     .why = "a spring of the code's digits 2 pulls back: not below 0; values above 1.0E12 are taken as 1.0E12, below "
            "-1.0E13 the static analysis stops reading the model (refused)",
     .hint = "刚性连接填1.0E12"},
    {.id = Typed::EffectiveLength, .chapter = "4.6", .symbol = "Lo", .name = "计算长度Lo",
     .quantity = "effective length of a check group", .unit = "m",
     .lo = 0.0, .hi = 2.0, .refuse_lo = files::kLengthRange.lo, .refuse_hi = files::kLengthRange.hi,
     .why = "a cantilever's effective length is twice its height; below 0 and beyond ±1.0E6 m (the section check "
            "stops reading it) refused",
     .told_by = "chapter 4, its own messages", .per = "the structure's extent"},
    {.id = Typed::SupportStiffness, .chapter = "6.1", .symbol = "K11 … K99", .name = "支座刚度",
     .quantity = "support spring stiffness (K11, K22, K44)", .unit = "kN/m",
     .lo = 1.0e3, .hi = kNone, .refuse_lo = files::kStiffnessRange.lo, .refuse_hi = kNone, .zero_is_none = true,
     .why = "0 free, 1.0E12 fixed; an elastic bearing or pile group 1.0E4 to 1.0E9; a spring below 1.0E3 holds nothing "
            "(1.0E2 for 1.0E12); values above 1.0E12 (1.0E15, 1.0E20) are taken as 1.0E12, below -1.0E13 the static "
            "analysis stops reading the model (refused)",
     .hint = "固定支座刚度填1.0E12, 自由填0"},
    {.id = Typed::SupportOffset, .chapter = "6.1", .symbol = "ex", .name = "支座偏心距ex",
     .quantity = "transverse offset of a bearing", .unit = "m",
     .lo = -1.0, .hi = 1.0, .refuse_lo = files::kOffsetRange.lo, .refuse_hi = files::kOffsetRange.hi,
     .why = "a bearing's offset from the axis; beyond ±30 m the static analysis stops reading the model (refused)",
     .hint = "偏心以米计"},
    // ---- chapter 5: sections -------------------------------------------------------------------
    {.id = Typed::GirderDepth, .chapter = "5", .symbol = "depth (Y of the top)", .name = "主梁截面高度",
     .quantity = "girder section depth", .unit = "m",
     .lo = 0.0, .hi = 0.25, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "girders are at least 4 times shorter than deep (a point 18.0 for 1.80)",
     .hint = "截面坐标以米计", .per = "the deck's length"},
    {.id = Typed::GirderHalfWidth, .chapter = "5", .symbol = "half width (largest X)", .name = "主梁截面半宽",
     .quantity = "girder section half width", .unit = "m",
     .lo = 0.0, .hi = 1.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "a deck may be as wide as it is long, or wider (a 32 m deck on a 30 m span); not twice",
     .hint = "截面坐标以米计", .per = "the deck's length"},
    {.id = Typed::SelfWeightEccentricity, .chapter = "5", .symbol = "ex1", .name = "自重偏心ex1",
     .quantity = "self-weight eccentricity of a section", .unit = "m",
     .lo = -1.0, .hi = 1.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "the weight's centre lies on the section",
     .hint = "偏心以米计", .per = "the section's half width"},
    {.id = Typed::PierDimension, .chapter = "5", .symbol = "B, H", .name = "实心墩截面尺寸",
     .quantity = "solid pier width and depth", .unit = "m",
     .lo = 0.3, .hi = 30.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "columns 0.3 m, wall piers and 0# blocks up to some 20 m",
     .hint = "截面尺寸以米计"},
    {.id = Typed::DiaphragmThickness, .chapter = "5", .symbol = "THICK", .name = "横隔板厚度THICK",
     .quantity = "diaphragm thickness", .unit = "m",
     .lo = 0.1, .hi = 10.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "end diaphragms 0.3 m, pier diaphragms a few metres",
     .hint = "厚度以米计"},
    // ---- chapter 7: creep and shrinkage ----------------------------------------------------------
    {.id = Typed::InitialCreep, .chapter = "7", .symbol = "FA", .name = "初始徐变系数FA",
     .quantity = "initial (rapid) creep", .unit = "",
     .lo = 0.0, .hi = 2.0, .refuse_lo = files::kCoefficientRange.lo, .refuse_hi = files::kCoefficientRange.hi,
     .why = "the tabulated rules' rapid creep, 0.8 in the templates"},
    {.id = Typed::DelayedCreep, .chapter = "7", .symbol = "FD", .name = "滞后弹性徐变FD",
     .quantity = "delayed elastic creep", .unit = "",
     .lo = 0.0, .hi = 2.0, .refuse_lo = files::kCoefficientRange.lo, .refuse_hi = files::kCoefficientRange.hi,
     .why = "the tabulated rules' delayed elastic creep, 0.4 in the templates"},
    {.id = Typed::Humidity, .chapter = "7", .symbol = "M", .name = "相对湿度M",
     .quantity = "relative humidity", .unit = "",
     .lo = 0.4, .hi = 1.0, .refuse_lo = kLowestHumidity, .refuse_hi = kHighestHumidity,
     .why = "a fraction (0.75 for 75 %), 0.4 to 0.99 for a bridge; above 4.8 or below -290 the humidity factors K1, K2 "
            "leave the range the static analysis reads (-1000 to 1000; 75 gives K2 = 18530): refused",
     .hint = "相对湿度以小数计(75%填0.75)"},
    {.id = Typed::LoadingAge, .chapter = "7", .symbol = "To", .name = "加载龄期To",
     .quantity = "age of the concrete at loading", .unit = "days",
     .lo = 1.0, .hi = 3650.0, .refuse_lo = files::kDayRange.lo, .refuse_hi = files::kDayRange.hi, .zero_is_none = true,
     .why = "a few days to a few years; 0 is told by chapter 7's own message where creep or shrinkage is computed; a "
            "negative age is refused where the formulas of the 2004 rules compute creep; an age beyond both 28 days "
            "and the data's own timeline (the first installation to the start of the last stage), which read as hours "
            "falls within it, is warned about as one in hours"},
    {.id = Typed::InnerPerimeterShare, .chapter = "7", .symbol = "uk", .name = "箱室内周长计入比例uk",
     .quantity = "share of the cell perimeter counted", .unit = "",
     .lo = 0.0, .hi = 1.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "a share: 0 to 1 (0.5 in the templates)"},
    // ---- chapter 8: tendon materials (8.7) -----------------------------------------------------
    {.id = Typed::DuctArea, .chapter = "8.7", .symbol = "ATUBE", .name = "管道面积ATUBE",
     .quantity = "duct area per strand", .unit = "m2",
     .lo = 5.0e-5, .hi = 5.0e-3, .refuse_lo = files::kSteelAreaRange.lo, .refuse_hi = files::kSteelAreaRange.hi, .zero_is_none = true,
     .why = "a 90 mm duct of 15 strands: 4.2E-4 m2 per strand; an area in cm2 or mm2 is 1E4 or 1E6 times too large; "
            "beyond 100 m2 the later programs stop reading the model (refused)",
     .hint = "面积以m2计"},
    {.id = Typed::StrandArea, .chapter = "8.7", .symbol = "ASTEL", .name = "单根钢筋面积ASTEL",
     .quantity = "area of one strand, wire or bar", .unit = "m2",
     .lo = 1.0e-5, .hi = 2.0e-3, .refuse_lo = 0.0, .refuse_hi = kLargestSteelUnit, .zero_is_none = true,
     .why = "a wire of 5 mm 1.96E-5, a 15.2 strand 1.40E-4, a bar of 50 mm 1.96E-3 m2; a whole tendon entered as one "
            "unit (75 strands: 0.0105) is warned about; above 0.1 m2 (some 700 strands in one unit; a strand in cm2 "
            "typed as m2 is 1.4) no unit of steel is meant, and the highway section check stops on the prestress "
            "(refused)",
     .hint = "面积以m2计(15.2钢绞线为1.40E-4)"},
    {.id = Typed::TendonModulus, .chapter = "8.7", .symbol = "Ey", .name = "钢筋弹性模量Ey",
     .quantity = "modulus of the prestressing steel", .unit = "MPa",
     .lo = 1.5e5, .hi = 2.2e5, .refuse_lo = files::kModulusRange.lo / kKpaPerMpa, .refuse_hi = files::kModulusRange.hi / kKpaPerMpa,
     .why = "strands 1.95E5, wires 2.05E5, bars 2.0E5 MPa; a modulus in kPa is refused",
     .hint = "模量以MPa计"},
    {.id = Typed::JackingStress, .chapter = "8.7", .symbol = "σk", .name = "张拉控制应力σk",
     .quantity = "jacking stress", .unit = "MPa",
     .lo = 300.0, .hi = 1600.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "0.75 fpk of strands (1395 MPa), 0.9 fpk of bars; below the characteristic strength Ryj",
     .hint = "应力以MPa计"},
    {.id = Typed::Relaxation, .chapter = "8.7", .symbol = "RLEX", .name = "松弛系数RLEX",
     .quantity = "relaxation factor", .unit = "",
     .lo = 0.0, .hi = 1.0, .refuse_lo = files::kCoefficientRange.lo, .refuse_hi = files::kCoefficientRange.hi,
     .why = "ψ of strands 0.3 to 1.0, a bar's share 0.05"},
    {.id = Typed::Friction, .chapter = "8.7", .symbol = "μ", .name = "摩阻系数μ",
     .quantity = "friction coefficient", .unit = "",
     .lo = 0.05, .hi = 0.6, .refuse_lo = files::kCoefficientRange.lo, .refuse_hi = files::kCoefficientRange.hi, .zero_is_none = true,
     .why = "JTG D62-2004 table 6.2.2: 0.14 to 0.55; 0 without friction (pretensioned strands, hand checks)"},
    {.id = Typed::Wobble, .chapter = "8.7", .symbol = "k", .name = "偏差系数k",
     .quantity = "wobble coefficient", .unit = "1/m",
     .lo = 0.0, .hi = 0.01, .refuse_lo = files::kCoefficientRange.lo, .refuse_hi = files::kCoefficientRange.hi,
     .why = "JTG D62-2004 table 6.2.2: 0.0010 to 0.0030 per metre"},
    {.id = Typed::AnchorSlip, .chapter = "8.7", .symbol = "ΔL", .name = "锚具变形ΔL",
     .quantity = "anchorage slip at one end", .unit = "m",
     .lo = 0.0, .hi = 0.02, .refuse_lo = files::kLengthRange.lo, .refuse_hi = files::kLengthRange.hi,
     .why = "JTG D62-2004 table 6.2.3: 1 to 6 mm per anchorage (0.006 m); 6 for 6 mm is a thousand times too much",
     .hint = "以米计(6mm填0.006)"},
    {.id = Typed::TendonCharacteristic, .chapter = "8.7", .symbol = "Ryj", .name = "钢筋标准强度Ryj",
     .quantity = "characteristic strength", .unit = "MPa",
     .lo = 400.0, .hi = 2000.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "strands 1860, bars 785 to 930 MPa",
     .hint = "强度以MPa计"},
    {.id = Typed::TendonTensile, .chapter = "8.7", .symbol = "Ry", .name = "钢筋抗拉设计强度Ry",
     .quantity = "design tensile strength", .unit = "MPa",
     .lo = 300.0, .hi = 1860.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "Ryj / 1.47 or so: strands 1260, bars 650 to 770 MPa; the railway checks take Ry as fpk (1860)",
     .hint = "强度以MPa计"},
    {.id = Typed::TendonCompressive, .chapter = "8.7", .symbol = "Ry'", .name = "钢筋抗压设计强度Ry'",
     .quantity = "design compressive strength", .unit = "MPa",
     .lo = 0.0, .hi = 1500.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "strands 390, bars 400 MPa; not above Ry",
     .hint = "强度以MPa计"},
    // ---- chapter 9 -----------------------------------------------------------------------------
    {.id = Typed::SecondDeadLoadTime, .chapter = "9.1", .symbol = "date2", .name = "二期恒载作用时间date2",
     .quantity = "time of the second-stage dead load", .unit = "days",
     .lo = files::kDayRange.lo, .hi = files::kDayRange.hi, .refuse_lo = files::kDayRange.lo, .refuse_hi = files::kDayRange.hi,
     .why = "on the stages' time scale; beyond ±1.0E6 days the static analysis stops reading the model (refused)"},
    {.id = Typed::SecondDeadLoad, .chapter = "9.1", .symbol = "q2", .name = "二期恒载集度q2",
     .quantity = "second-stage dead load", .unit = "kN/m",
     .lo = 0.0, .hi = 400.0, .refuse_lo = kSecondDeadLoadShown.lo, .refuse_hi = kSecondDeadLoadShown.hi,
     .why = "pavement and barriers of a deck up to some 40 m wide; a load in N/m is a thousand times larger",
     .hint = "以kN/m计", .shown_in = &files::kSecondDeadLoadEcho},
    {.id = Typed::SecondDeadLoadEccentricity, .chapter = "9.1", .symbol = "ex2", .name = "二期恒载偏心ex2",
     .quantity = "eccentricity of the second-stage dead load", .unit = "m",
     .lo = -1.0, .hi = 1.0, .refuse_lo = files::kOffsetRange.lo, .refuse_hi = files::kOffsetRange.hi,
     .why = "the load lies on the deck",
     .hint = "偏心以米计", .per = "the deck's half width"},
    // ---- chapter 10 ----------------------------------------------------------------------------
    {.id = Typed::UniformTemperature, .chapter = "10.2", .symbol = "sT1, sT2", .name = "均匀温度变化",
     .quantity = "uniform temperature change", .unit = "°C",
     .lo = -50.0, .hi = 50.0, .refuse_lo = files::kTemperatureRange.lo, .refuse_hi = files::kTemperatureRange.hi,
     .why = "JTG D60-2004 4.3.10: the effective temperatures span some 60 °C",
     .told_by = "chapter 10, its own messages"},
    {.id = Typed::GradientTemperature, .chapter = "10.2", .symbol = "rT1", .name = "非均匀温度rT1",
     .quantity = "temperature difference T1", .unit = "°C",
     .lo = -30.0, .hi = 30.0, .refuse_lo = files::kTemperatureRange.lo, .refuse_hi = files::kTemperatureRange.hi,
     .why = "JTG D60-2004 table 4.3.10-3: T1 14 to 25 °C",
     .told_by = "chapter 10, its own message"},
    {.id = Typed::GradientSecond, .chapter = "10.2", .symbol = "rT2", .name = "非均匀温度rT2",
     .quantity = "temperature difference T2", .unit = "°C",
     .lo = -20.0, .hi = 20.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "JTG D60-2004 table 4.3.10-3: T2 5.5 to 6.7 °C"},
    {.id = Typed::SlabThickness, .chapter = "10.2", .symbol = "dH", .name = "桥面板平均厚度dH",
     .quantity = "deck slab mean thickness (1985 rules)", .unit = "m",
     .lo = 0.05, .hi = 1.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "a deck slab 0.15 to 0.5 m",
     .hint = "厚度以米计"},
    {.id = Typed::NodeLineTemperature, .chapter = "10.2", .symbol = "T", .name = "节线温度",
     .quantity = "temperature of a node line per degree of the deck", .unit = "",
     .lo = -1.5, .hi = 1.5, .refuse_lo = files::kCoefficientRange.lo, .refuse_hi = files::kCoefficientRange.hi,
     .why = "a profile for one degree at the deck: 0 to 1; beyond ±1000 the section check stops reading it (refused)",
     .hint = "温度梯度按桥面温度变化一度给出"},
    {.id = Typed::Settlement, .chapter = "10.3", .symbol = "U, V, W", .name = "支座位移",
     .quantity = "imposed support displacement", .unit = "m",
     .lo = -0.2, .hi = 0.2, .refuse_lo = files::kDisplacementRange.lo, .refuse_hi = files::kDisplacementRange.hi,
     .why = "settlements of 5 to 50 mm; 10.0 for 0.010 m makes a shear of millions of kN; beyond 1 km the static "
            "analysis stops (refused)",
     .hint = "位移以米计(10mm填0.010)"},
    {.id = Typed::SettlementCreepFactor, .chapter = "10.3", .symbol = "fact_creep_dispt", .name = "沉降徐变系数",
     .quantity = "creep factor of the settlement", .unit = "",
     .lo = 0.0, .hi = 5.0, .refuse_lo = files::kCoefficientRange.lo, .refuse_hi = files::kCoefficientRange.hi,
     .why = "a creep coefficient: 0 to about 3"},
    {.id = Typed::WindPressure, .chapter = "10.4", .symbol = "WIND_PRESSURE", .name = "风压",
     .quantity = "wind pressure", .unit = "kPa",
     .lo = 0.1, .hi = 5.0, .refuse_lo = kWindShown.lo, .refuse_hi = kWindShown.hi,
     .why = "JTG D60-2004 4.3.7: basic wind pressures 0.25 to 1.5 kPa, with height factors up to some 4 kPa; a pressure "
            "in Pa is a thousand times larger",
     .hint = "风压以kPa计", .shown_in = &files::kServiceLoadEcho},
    {.id = Typed::VehicleHeight, .chapter = "10.4", .symbol = "H_TRAIN", .name = "车辆高度",
     .quantity = "height of the vehicles above the deck", .unit = "m",
     .lo = 0.0, .hi = 10.0, .refuse_lo = kServiceLengthShown.lo, .refuse_hi = kServiceLengthShown.hi,
     .why = "a lorry 3 to 4 m, a train 4 to 5 m",
     .hint = "高度以米计", .shown_in = &files::kServiceLoadEcho},
    {.id = Typed::LaneFactor, .chapter = "10.5", .symbol = "FY", .name = "活载横向系数FY",
     .quantity = "multiple of a live load (lanes × lane factor)", .unit = "",
     .lo = 0.0, .hi = 10.0, .refuse_lo = kServiceLengthShown.lo, .refuse_hi = kServiceLengthShown.hi,
     .why = "lanes × the multi-lane factor: one lane 1.0, four lanes 2.68, eight lanes 4.0; a railway dynamic factor "
            "of 1.5 on two tracks 3.0",
     .hint = "FY为车道数乘以横向折减系数", .shown_in = &files::kServiceLoadEcho},
    {.id = Typed::LaneEccentricity, .chapter = "10.5", .symbol = "EX", .name = "活载偏心EX",
     .quantity = "eccentricity of a live-load position", .unit = "m",
     .lo = -1.0, .hi = 1.0, .refuse_lo = kServiceLengthShown.lo, .refuse_hi = kServiceLengthShown.hi,
     .why = "the load lies on the deck; beyond the deck's width and length refused",
     .told_by = "chapter 10, its own messages", .per = "the deck's half width", .shown_in = &files::kServiceLoadEcho},
    {.id = Typed::LaneSideFactor, .chapter = "10.5", .symbol = "FX, FZ", .name = "活载横向及纵向系数",
     .quantity = "transverse and longitudinal multiples", .unit = "",
     .lo = -10.0, .hi = 10.0, .refuse_lo = kServiceLengthShown.lo, .refuse_hi = kServiceLengthShown.hi,
     .why = "multiples of the load as FY; beyond ±1.0E6 the static analysis stops reading them (refused)",
     .shown_in = &files::kServiceLoadEcho},
    {.id = Typed::LoadHeight, .chapter = "10.5", .symbol = "EY", .name = "活载作用高度EY",
     .quantity = "height of a live-load position", .unit = "m",
     .lo = -10.0, .hi = 10.0, .refuse_lo = kServiceLengthShown.lo, .refuse_hi = kServiceLengthShown.hi,
     .why = "a few metres above or below the axis",
     .hint = "高度以米计", .shown_in = &files::kServiceLoadEcho},
    {.id = Typed::ImpactFactor, .chapter = "10.5", .symbol = "Factor_impact", .name = "冲击系数",
     .quantity = "impact factor 1 + μ", .unit = "",
     .lo = 1.0, .hi = 1.5, .refuse_lo = files::kCoefficientRange.lo, .refuse_hi = files::kCoefficientRange.hi,
     .why = "JTG D60-2004 4.3.2: μ 0.05 to 0.45, so 1 + μ from 1.05 to 1.45; μ alone (0.205) loses the static part",
     .hint = "应填1+μ(如1.205), 不是μ"},
    {.id = Typed::CrowdLoad, .chapter = "10.6", .symbol = "qcrowd", .name = "人群荷载集度qcrowd",
     .quantity = "crowd load per metre", .unit = "kN/m",
     .lo = 0.5, .hi = 30.0, .refuse_lo = files::kLoadEffectRange.lo, .refuse_hi = files::kLoadEffectRange.hi,
     .why = "3.0 to 3.5 kPa on a sidewalk of 0.75 to 5 m",
     .hint = "以kN/m计(人群荷载乘以人行道宽度)"},
    {.id = Typed::AxleLoad, .chapter = "10.7", .symbol = "PSPLD", .name = "轴重",
     .quantity = "axle load of a user vehicle", .unit = "kN",
     .lo = 0.0, .hi = 500.0, .refuse_lo = files::kLoadEffectRange.lo, .refuse_hi = files::kLoadEffectRange.hi,
     .why = "axles of special vehicles up to some 300 kN",
     .told_by = "chapter 10, its own message"},
    {.id = Typed::AxleSpacing, .chapter = "10.7", .symbol = "DISTS", .name = "轴距",
     .quantity = "axle spacing of a user vehicle", .unit = "m",
     .lo = 0.0, .hi = 20.0, .refuse_lo = files::kLengthRange.lo, .refuse_hi = files::kLengthRange.hi,
     .why = "axle spacings of 1.2 to 15 m",
     .told_by = "chapter 10, its own message"},
    // ---- chapter 11 ----------------------------------------------------------------------------
    {.id = Typed::SeismicImportance, .chapter = "11", .symbol = "C1", .name = "重要性系数C1",
     .quantity = "seismic importance coefficient", .unit = "",
     .lo = 0.3, .hi = 3.4, .refuse_lo = files::kCoefficientRange.lo, .refuse_hi = files::kCoefficientRange.hi,
     .why = "JTJ 004-89 table 1.0.8: 0.6 to 1.7; below half or above twice that is warned about (0 gives no seismic "
            "force)",
     .told_by = "chapter 11, its own message"},
    {.id = Typed::SeismicComposite, .chapter = "11", .symbol = "C2", .name = "综合影响系数C2",
     .quantity = "seismic composite coefficient", .unit = "",
     .lo = 0.1, .hi = 0.7, .refuse_lo = files::kCoefficientRange.lo, .refuse_hi = files::kCoefficientRange.hi,
     .why = "JTJ 004-89 table 4.1.1: 0.20 to 0.35; below half or above twice that is warned about (0 gives no seismic "
            "force)",
     .told_by = "chapter 11, its own message"},
    // ---- chapter 12 ----------------------------------------------------------------------------
    {.id = Typed::SteelWorkingStress, .chapter = "12.2", .symbol = "σe", .name = "钢筋工作应力σe",
     .quantity = "working stress of the steel (estimate)", .unit = "MPa",
     .lo = 100.0, .hi = 1600.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "reinforcing bars 200 to 330, strands up to 1300 MPa",
     .hint = "应力以MPa计"},
    {.id = Typed::CheckCompression, .chapter = "12.2", .symbol = "Ra", .name = "混凝土抗压应力Ra",
     .quantity = "concrete compressive stress (estimate)", .unit = "MPa",
     .lo = 5.0, .hi = 40.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "as Ra1 of chapter 2; above Rl"},
    {.id = Typed::CheckTension, .chapter = "12.2", .symbol = "Rl", .name = "混凝土容许拉应力Rl",
     .quantity = "concrete allowed tensile stress (estimate)", .unit = "MPa",
     .lo = 0.0, .hi = 4.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "as Rl1 of chapter 2"},
    {.id = Typed::CrackFactor, .chapter = "12.2", .symbol = "FCRACK", .name = "抗裂系数FCRACK",
     .quantity = "crack factor", .unit = "",
     .lo = 1.0, .hi = 2.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "a safety factor on the moment: 1.0 to 1.5"},
    {.id = Typed::EstimateSteelArea, .chapter = "12.2", .symbol = "ASTEL", .name = "单位钢筋面积ASTEL",
     .quantity = "area of one unit of steel (estimate)", .unit = "m2",
     .lo = 1.0e-5, .hi = 1.0, .refuse_lo = -kNone, .refuse_hi = kNone,
     .why = "1 for an area in mm2, or a tendon's area (1E-4 to 1E-2 m2)"},
    {.id = Typed::StirrupArea, .chapter = "12.6", .symbol = "Akj", .name = "箍筋面积Akj",
     .quantity = "area of one row of stirrups", .unit = "m2",
     .lo = 1.0e-5, .hi = 1.0e-2, .refuse_lo = files::kSteelAreaRange.lo, .refuse_hi = files::kSteelAreaRange.hi,
     .why = "4 legs of 12 mm 4.5E-4, 8 legs of 16 mm 1.6E-3 m2; an area in cm2 typed as m2 is 1E4 times too large; "
            "beyond 100 m2 the highway section check stops reading it (refused)",
     .hint = "面积以m2计"},
    {.id = Typed::StirrupStrength, .chapter = "12.6", .symbol = "Rkj", .name = "箍筋强度Rkj",
     .quantity = "strength of the stirrups", .unit = "MPa",
     .lo = 150.0, .hi = 600.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "HPB235 195, HRB335 280, HRB400 330 MPa",
     .hint = "强度以MPa计"},
    {.id = Typed::VerticalBarCount, .chapter = "12.7", .symbol = "nv", .name = "竖向预应力筋每排根数nv",
     .quantity = "vertical bars in one row", .unit = "",
     .lo = 1.0, .hi = 20.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "one or two bars in each web"},
    {.id = Typed::VerticalBarArea, .chapter = "12.7", .symbol = "Av", .name = "竖向预应力筋面积Av",
     .quantity = "area of one vertical bar", .unit = "m2",
     .lo = 1.0e-4, .hi = 2.0e-3, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "bars of 25 to 40 mm: 4.9E-4 to 1.26E-3 m2",
     .hint = "面积以m2计"},
    {.id = Typed::VerticalBarSpacing, .chapter = "12.7", .symbol = "sv", .name = "竖向预应力筋间距sv",
     .quantity = "spacing of the vertical bars", .unit = "m",
     .lo = 0.1, .hi = 2.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "0.3 to 1.0 m",
     .hint = "间距以米计"},
    {.id = Typed::VerticalBarJacking, .chapter = "12.7", .symbol = "σk", .name = "竖向预应力筋张拉应力σk",
     .quantity = "jacking stress of the vertical bars", .unit = "MPa",
     .lo = 300.0, .hi = 1200.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "0.9 fpk of bars: 700 to 840 MPa",
     .hint = "应力以MPa计"},
    {.id = Typed::VerticalBarCharacteristic, .chapter = "12.7", .symbol = "fk", .name = "竖向预应力筋标准强度fk",
     .quantity = "characteristic strength of the vertical bars", .unit = "MPa",
     .lo = 300.0, .hi = 1200.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi, .zero_is_none = true,
     .why = "bars 785 to 930 MPa; 0 when not given",
     .hint = "强度以MPa计"},
    {.id = Typed::VerticalBarWobble, .chapter = "12.7", .symbol = "k", .name = "竖向预应力筋偏差系数k",
     .quantity = "wobble coefficient of the vertical bars", .unit = "1/m",
     .lo = 0.0, .hi = 0.01, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "JTG D62-2004 table 6.2.2: 0.0010 to 0.0030"},
    {.id = Typed::VerticalBarLosses, .chapter = "12.7", .symbol = "σx", .name = "竖向预应力筋其他损失σx",
     .quantity = "other losses of the vertical bars", .unit = "MPa",
     .lo = 0.0, .hi = 500.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "a share of the jacking stress",
     .hint = "应力以MPa计"},
    {.id = Typed::VerticalBarSlip, .chapter = "12.7", .symbol = "ΔL", .name = "竖向预应力筋锚具变形ΔL",
     .quantity = "anchorage slip of the vertical bars", .unit = "m",
     .lo = 0.0, .hi = 0.02, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "1 to 6 mm (0.001 to 0.006 m)",
     .hint = "以米计(1mm填0.001)"},
    {.id = Typed::VerticalBarModulus, .chapter = "12.7", .symbol = "Ev", .name = "竖向预应力筋弹性模量Ev",
     .quantity = "modulus of the vertical bars", .unit = "GPa",
     .lo = 150.0, .hi = 220.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "bars 200 GPa: in GPa here, not MPa",
     .hint = "模量以GPa计(200)"},
    {.id = Typed::HaunchDepth, .chapter = "12.8", .symbol = "HSG, HXG", .name = "梗胁距梁顶距离",
     .quantity = "depth of a haunch below the girder top", .unit = "m",
     .lo = 0.0, .hi = 1.0, .refuse_lo = files::kLengthRange.lo, .refuse_hi = files::kLengthRange.hi,
     .why = "the haunches lie within the section",
     .hint = "以米计", .per = "the section's depth"},
    {.id = Typed::TorsionStirrupArea, .chapter = "12.9", .symbol = "AKT", .name = "抗扭箍筋面积AKT",
     .quantity = "area of the closed torsion stirrups", .unit = "m2",
     .lo = 1.0e-5, .hi = 1.0e-2, .refuse_lo = files::kSteelAreaRange.lo, .refuse_hi = files::kSteelAreaRange.hi,
     .why = "one leg of 12 to 20 mm: 1.1E-4 to 3.1E-4 m2; beyond 100 m2 the highway section check stops reading it "
            "(refused)",
     .hint = "面积以m2计"},
    {.id = Typed::TorsionBarArea, .chapter = "12.10", .symbol = "AZT", .name = "抗扭纵筋面积AZT",
     .quantity = "area of the torsion longitudinal bars", .unit = "m2",
     .lo = 1.0e-4, .hi = 0.1, .refuse_lo = files::kSteelAreaRange.lo, .refuse_hi = files::kSteelAreaRange.hi,
     .why = "the bars round the section: 1E-3 to 5E-2 m2; beyond 100 m2 the highway section check stops reading it "
            "(refused)",
     .hint = "面积以m2计"},
    {.id = Typed::TorsionSteelStrength, .chapter = "12.9", .symbol = "RKT, RZT", .name = "抗扭钢筋强度",
     .quantity = "strength of the torsion steel", .unit = "MPa",
     .lo = 150.0, .hi = 600.0, .refuse_lo = kStressLo, .refuse_hi = kStressHi,
     .why = "HPB235 195, HRB335 280, HRB400 330 MPa",
     .hint = "强度以MPa计"},
};
// clang-format on

// A number for messages and the reference page: the shortest of %g's forms that reads back.
std::string number(double v) {
    // Infinite bounds print as ∞ or -∞ rather than as snprintf's own text for infinity.
    if (std::isinf(v)) return v > 0 ? "∞" : "-∞";
    char buf[32];
    // Four significant digits with %G's trailing zeros dropped, so 3650 prints as 3650, 10000 as
    // 1E+04, 123456 as 1.235E+05 and 1.0e-6 as 1E-06. Nothing here checks that the text reads
    // back.
    std::snprintf(buf, sizeof buf, "%.4G", v);
    return buf;
}

// A bound for messages and the reference page: the shortest of %G's forms that reads back as the
// same REAL(4) value (the bounds of a printed field are REAL(4) values: 9999.999).
std::string bound_number(double v) {
    // Infinite bounds take number's ∞ text, since strtod and the float comparison below have no
    // shorter form to find.
    if (std::isinf(v)) return number(v);
    char buf[32];
    // Tries 4 to 8 significant digits and stops at the first text that reads back to the same
    // float. For a bound of 9999.999: 4 digits give 1E+04, and 5 and 6 give 10000, none of which
    // is that float; 7 give 9999.999, which is returned.
    for (int digits = 4; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*G", digits, v);
        if (static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(v)) return buf;
    }
    // Nine significant digits always read back to the same float, so this form ends the search
    // when fewer digits do not.
    std::snprintf(buf, sizeof buf, "%.9G", v);
    return buf;
}

// The factors a slip multiplies a value by, in the order they are tried, with what they say.
struct Slip {
    // The factor the typed value is multiplied by to get the reading that is tried. A factor of
    // 1.0e-3 reads 6 as 0.006.
    double factor;
    // Chooses the wording of typed_slip's message: a unit slip names the row's unit, and a decimal
    // slip names the shifted decimal point.
    bool unit;  // a unit (x1000, cm2, mm2), else the decimal point
};
// The order tried: one decimal place either way, then a thousand either way, then two places, then
// 1E4 and 1E6 either way. typed_slip returns the first reading that lands in the warning range, so
// the smallest shift is offered. AnchorSlip typed 6 gives 0.6 (no), then 60 (no), then 0.006 (in 0
// to 0.02), a unit slip.
constexpr Slip kSlips[] = {{0.1, false},  {10.0, false},  {1.0e-3, true}, {1.0e3, true},  {0.01, false},
                           {100.0, false}, {1.0e-4, true}, {1.0e4, true},  {1.0e-6, true}, {1.0e6, true}};

// The reference of a row with `per`, in Chinese for the messages.
const char* share_reference_zh(const TypedRange& r) {
    // Copied into a std::string so that == compares the text of r.per. A per text other than the
    // four below gives the generic 参考值.
    const std::string per = r.per;
    if (per == "the deck's length") return "桥长";
    if (per == "the deck's half width") return "桥面半宽";
    if (per == "the section's half width") return "截面半宽";
    if (per == "the section's depth") return "截面高度";
    return "参考值";
}

}  // namespace

// The table in its written order. typed_ranges_markdown walks the same rows in the same order.
std::span<const TypedRange> typed_ranges() {
    return kRows;
}

const TypedRange& typed_range(Typed id) {
    // A linear search over the table, where the first row with the id wins.
    for (const TypedRange& r : kRows)
        if (r.id == id) return r;
    // A Typed with no row is a program error, not a data error, so it throws instead of reporting
    // on the data.
    throw std::logic_error("typed_range: a quantity without a row");
}

namespace {

// The data's values are REAL(4): a bound is compared as the REAL(4) value it is typed as (4.8 read
// is 4.8000002, above the double 4.8).
bool at_most(double v, double bound) {
    // Both sides are rounded to float before comparing, as the data's REAL(4) values would be.
    // Infinite bounds stay infinite as floats. A NaN fails every comparison, so a NaN value is
    // never in range.
    return static_cast<float>(v) <= static_cast<float>(bound);
}

}  // namespace

// The warning range. A 0 passes when the row takes 0 to mean none given, even below lo: UnitWeight
// 0 passes though lo is 15, while UnitWeight 10 does not.
bool typed_in_range(const TypedRange& r, double v) {
    return (r.zero_is_none && v == 0.0) || (at_most(r.lo, v) && at_most(v, r.hi));
}

bool typed_computable(const TypedRange& r, double v) {
    // A NaN or infinite value is refused whatever the row's bounds, so even a row bounded by
    // ±kNone refuses it. zero_is_none plays no part here, so a 0 must lie within the refusal
    // bounds on its own.
    if (!std::isfinite(v) || !at_most(r.refuse_lo, v) || !at_most(v, r.refuse_hi)) return false;
    // An excluded end is refused when the value equals it as a float. The Modulus row refuses E =
    // 0 (refuse_lo is 0, excluded), yet E = 1.0E-3 passes here while lying far below the warning
    // range.
    if (r.refuse_lo_excluded && static_cast<float>(v) == static_cast<float>(r.refuse_lo)) return false;
    // The same for an excluded upper end, as with the Poisson row, where a υ equal to refuse_hi is
    // refused.
    return !(r.refuse_hi_excluded && static_cast<float>(v) == static_cast<float>(r.refuse_hi));
}

// Builds the hint for a value outside its warning range, first match wins: swapped neighbours,
// then a unit or decimal slip, then a sign slip, then the row's own hint, then a generic request
// to check the value and its unit.
std::string typed_slip(const TypedRange& r, double v, std::optional<TypedNeighbour> neighbour) {
    if (neighbour) {
        const TypedRange& n = typed_range(neighbour->id);
        // A swap is suggested only when each value fits the other's warning range and the two
        // differ. With v = 20 on Rl1's row and a neighbour Ra1 = 1.5, 20 fits Ra1's 5 to 40 and
        // 1.5 fits Rl1's 0.5 to 4, giving 是否与Ra1(1.5)填反?.
        if (typed_in_range(n, v) && typed_in_range(r, neighbour->value) && neighbour->value != v)
            return std::string("是否与") + n.symbol + "(" + number(neighbour->value) + ")填反?";
    }
    // An area is most often typed in cm2 or mm2: those readings first.
    std::vector<Slip> slips;
    // For m2 rows the cm2 and mm2 readings come before the general list. They appear in the list
    // again, but the first pass decides. StrandArea typed 1.4 gives 1.4E-4 at once, and the
    // message reads 即0.00014.
    if (std::string(r.unit) == "m2") slips = {{1.0e-4, true}, {1.0e-6, true}};
    slips.insert(slips.end(), std::begin(kSlips), std::end(kSlips));
    for (const Slip& s : slips) {
        const double c = v * s.factor;
        // A zero value cannot be moved by any factor. Skipping a reading of exactly 0 keeps a
        // zero_is_none row from accepting 0 as a correction.
        if (v == 0.0 || !typed_in_range(r, c) || c == 0.0) continue;
        if (s.unit) {
            // The unit is named only when the row has one, so a dimensionless row says only
            // 单位是否有误(即…?).
            return std::string("单位是否有误(") + (r.unit[0] ? std::string("应以") + r.unit + "计, " : std::string()) +
                   "即" + number(c) + "?)";
        }
        // A factor that is not a unit is a decimal point typed one or more places off, and the
        // message names the shifted value.
        return "小数点是否错位(应为" + number(c) + "?)";
    }
    // The sign is tried only after every magnitude fails. SupportStiffness -1.0E9 stays negative
    // under every factor, but 1.0E9 lies within 1.0E3 to ∞, giving 符号是否有误?.
    if (v != 0.0 && typed_in_range(r, -v)) return "符号是否有误?";
    // Returning r.hint unchanged here is what lets tell find it in the result and not append it
    // twice.
    if (r.hint[0]) return r.hint;
    // Without a hint, the generic request names the row's unit in parentheses when it has one.
    return std::string("请核对其数值") + (r.unit[0] ? std::string("与单位(") + r.unit + ")" : std::string());
}

namespace {

// " <what><name>=<v>(<unit>)": the value as a message names it.
std::string value_text(const TypedRange& r, double v, const std::string& what) {
    // Built as " <what><name>=<v>(<unit>)", for example value_text(E row, 34000, "") gives "
    // 弹性模量E=3.4E+04(MPa)". The parentheses are left out for a row without a unit.
    const std::string unit = r.unit[0] ? std::string("(") + r.unit + ")" : std::string();
    return " " + what + r.name + "=" + number(v) + unit;
}

// The refusal of `value` (the value as the message names it) outside the row's refusal bounds.
[[noreturn]] void refuse(InputRun& run, const TypedRange& r, const std::string& value, const std::string& hint,
                         long data_line) {
    // Both refusal ends are printed with bound_number, so a float bound shows as the value it
    // reads back as. An excluded end is named again after 不含: for the Modulus row that is (0至…,
    // 不含0).
    const std::string bounds = "(" + bound_number(r.refuse_lo) + "至" + bound_number(r.refuse_hi) +
                               (r.refuse_lo_excluded ? ", 不含" + bound_number(r.refuse_lo) : std::string()) +
                               (r.refuse_hi_excluded ? ", 不含" + bound_number(r.refuse_hi) : std::string()) + ")";
    // A row with shown_in is refused for what the dead-load report can print in that field's
    // format. Any other row is refused for what the later programs can accept.
    const std::string why = r.shown_in ? "超出恒载计算结果以" + r.shown_in->item() + "格式输出该值所能表示的范围" +
                                             bounds + ", 恒载计算程序将无法输出"
                                       : "超出后续计算程序能接受的范围" + bounds;
    // refuse is declared [[noreturn]]. tell warns only on the path after calling it, so a refused
    // value is never also warned about.
    fail_data_error(run, {error_line(value + why + ": " + hint + at_data_line(data_line))});
}

// The check of v against the row's range times `scale` (1 for a row without `per`).
void tell(InputRun& run, const TypedRange& r, double v, double scale, long data_line, const std::string& what,
          std::optional<TypedNeighbour> neighbour, const std::string& reference_text) {
    // For a share row the warning range is relative. A GirderDepth of 2.0 m on a 40 m deck is a
    // share of 0.05 within 0 to 0.25 and passes. 12 m gives 0.3 and is warned about with the range
    // 0至10.
    const double share = v / scale;
    // A row that its chapter tells with its own message is refused here only.
    if ((typed_in_range(r, share) || r.told_by[0]) && typed_computable(r, v)) return;
    const std::string value = value_text(r, v, what);
    // The slip search compares absolute readings against the warning range, so it is used only
    // with scale 1. A share row takes just its own hint.
    std::string hint = scale == 1.0 ? typed_slip(r, v, neighbour) : std::string(r.hint);
    // The row's hint is appended unless the slip text already holds it, as when typed_slip fell
    // back to that hint.
    if (r.hint[0] && hint.find(r.hint) == std::string::npos) hint += "; " + std::string(r.hint);
    // Refusal is tested before any warning text is built and does not return. A value both out of
    // range and uncomputable is therefore only refused.
    if (!typed_computable(r, v)) refuse(run, r, value, hint, data_line);
    // The warning range is scaled back into the value's own units, so the message compares like
    // with like. Scale 1 leaves lo and hi as they are.
    std::string range = number(r.lo * scale) + "至" + number(r.hi * scale);
    if (!reference_text.empty()) range += "(" + reference_text + ")";
    report_warning(run, value + "不在常见范围" + range + "之内: " + hint + at_data_line(data_line));
}

}  // namespace

// A plain value: scale 1, so the slip search runs, with no reference text after the range.
void check_typed(InputRun& run, Typed id, double v, long data_line, const std::string& what,
                 std::optional<TypedNeighbour> neighbour) {
    tell(run, typed_range(id), v, 1.0, data_line, what, neighbour, {});
}

// Only the refusal check, never a warning, and without the slip search: the hint is the row's own
// hint or a generic request to check the value.
void refuse_uncomputable(InputRun& run, Typed id, double v, long data_line, const std::string& what) {
    const TypedRange& r = typed_range(id);
    if (typed_computable(r, v)) return;
    refuse(run, r, value_text(r, v, what), r.hint[0] ? r.hint : "请核对其数值", data_line);
}

void check_typed_share(InputRun& run, Typed id, double v, double reference, long data_line, const std::string& what) {
    // A reference that is not positive and finite (0, negative, NaN, infinite) skips the whole
    // check, refusal included, since no share can be formed from it.
    if (!(reference > 0) || !std::isfinite(reference)) return;
    const TypedRange& r = typed_range(id);
    // The reference text names the relative range and its base. GirderDepth with a 40 m deck reads
    // 0至0.25倍桥长40m.
    tell(run, r, v, reference, data_line, what, std::nullopt,
         number(r.lo) + "至" + number(r.hi) + "倍" + std::string(share_reference_zh(r)) + number(reference) + "m");
}

void check_typed_order(InputRun& run, Typed lower_id, double lower, Typed higher_id, double higher, long data_line,
                       const std::string& what) {
    const TypedRange& l = typed_range(lower_id);
    const TypedRange& h = typed_range(higher_id);
    // Warns only when both values lie in their own warning ranges, since out-of-range values are
    // told by their own checks. The comparison is in double, not float. A 0 given for the higher
    // value raises nothing; were Ra1 the higher value, Ra1 = 0 for a steel would pass.
    if (!typed_in_range(l, lower) || !typed_in_range(h, higher) || !(lower > higher) || higher == 0.0) return;
    // TendonCompressive 1400 against TendonTensile 1260 lie in 0 to 1500 and 300 to 1860, and 1400
    // > 1260, giving Ry'=1400大于Ry=1260: 两者是否填反?.
    report_warning(run, " " + what + l.name + "=" + number(lower) + "大于" + h.name + "=" + number(higher) + ": 两者是否填反?" +
                            at_data_line(data_line));
}

long value_line(const InputRun& run, const std::vector<ValueOrigin>& origins, std::size_t k) {
    return k < origins.size() ? data_line_of(run, origins[k].line) : 0;
}

// One Markdown table row per row of kRows, in table order, with the same bounds the checks use.
// Refusal bounds are printed with bound_number, so they read as the float values compared.
std::string typed_ranges_markdown() {
    std::string out =
        "| chapter | value | quantity | unit | warned outside | refused outside | why |\n"
        "|---|---|---|---|---|---|---|\n";
    for (const TypedRange& r : kRows) {
        std::string warned = number(r.lo) + " … " + number(r.hi);
        // A share row's range is shown as a multiple of its reference, for example 0 … 0.25 × the
        // deck's length.
        if (r.per[0]) warned += " × " + std::string(r.per);
        // Rows that take 0 as none given show that 0 also passes the warning check.
        if (r.zero_is_none) warned = "0 or " + warned;
        // Both bounds infinite means the row refuses only NaN and infinite values, shown as –. A
        // single finite bound is printed with ∞ on the other side.
        const bool refuses = std::isfinite(r.refuse_lo) || std::isfinite(r.refuse_hi);
        std::string refused = refuses ? bound_number(r.refuse_lo) + " … " + bound_number(r.refuse_hi) : "–";
        if (r.refuse_lo_excluded) refused += " (" + bound_number(r.refuse_lo) + " refused)";
        if (r.refuse_hi_excluded) refused += " (" + bound_number(r.refuse_hi) + " refused)";
        std::string why = r.why;
        // The reason is extended with the echo field's name, matching the wording refuse() uses
        // for the same rows.
        if (r.shown_in) why += "; beyond what the static analysis's report shows in " + r.shown_in->item() + " refused";
        // Rows whose chapter warns with its own message name that chapter, since tell does not
        // warn for them.
        if (r.told_by[0]) why += " (told by " + std::string(r.told_by) + ")";
        // Rows without a unit show – in the unit column.
        out += std::string("| ") + r.chapter + " | `" + r.symbol + "` | " + r.quantity + " | " +
               (r.unit[0] ? r.unit : "–") + " | " + warned + " | " + refused + " | " + why + " |\n";
    }
    return out;
}

}  // namespace varl::input
