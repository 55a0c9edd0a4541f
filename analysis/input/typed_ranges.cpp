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

constexpr double kNone = std::numeric_limits<double>::infinity();
// The chain's files hold stresses and moduli in kPa; the data give them in MPa.
constexpr double kKpaPerMpa = 1000.0;
constexpr double kStressLo = files::kStressRange.lo / kKpaPerMpa;
constexpr double kStressHi = files::kStressRange.hi / kKpaPerMpa;
// The humidities whose factors K1, K2 (mechanics/creep_rules.h) stay within the coefficients the
// static analysis reads (files::kCoefficientRange).
constexpr double kLowestHumidity = -290.0;
constexpr double kHighestHumidity = 4.8;
// The largest area of one unit of prestressing steel (m2): ten times a tendon of 75 strands entered
// as one unit (0.0105). A unit beyond it is an area in the wrong unit.
constexpr double kLargestSteelUnit = 0.1;
// The refusal bounds of the values the static analysis's report shows in a narrower field than
// its reader takes.
constexpr files::RealRange kUnitWeightShown = files::shown_in(files::kLoadEffectRange, files::kUnitWeightEcho);
constexpr files::RealRange kGradeShown = files::shown_in(files::kStressRange, files::kGradeEcho);
constexpr files::RealRange kSecondDeadLoadShown = files::shown_in(files::kLoadEffectRange, files::kSecondDeadLoadEcho);
constexpr files::RealRange kWindShown = files::shown_in(files::kLoadEffectRange, files::kServiceLoadEcho);
constexpr files::RealRange kServiceLengthShown = files::shown_in(files::kLengthRange, files::kServiceLoadEcho);

// clang-format off
constexpr TypedRange kRows[] = {
    // ---- chapter 2: materials (per material line) --------------------------------------------
    {Typed::Modulus, "2", "E", "弹性模量E", "elastic modulus", "MPa", 1.0e4, 3.0e5, 0,
     files::kModulusRange.hi / kKpaPerMpa, false,
     "lightweight concrete 1.0E4, C80 3.8E4, steel 2.06E5; a stiffer E is a rigid arm (a warning); a material with "
     "concrete strengths whose E is above 1.0E6 (kPa) or below 1.0E3 (E and γ exchanged, GPa) is warned about "
     "with chapter 2's own message; E must be above 0 (it divides); above 1.0E8 (a modulus in Pa) the static "
     "analysis stops reading the model (refused)",
     "", ""},
    {Typed::Poisson, "2", "υ", "泊松比υ", "Poisson's ratio", "", 0.1, 0.35,
     files::kPoissonRange.lo, files::kPoissonRange.hi, false,
     "concrete 0.2, steel 0.3; from 0.5 on the later programs divide by 0 (1 - 2υ), and below 0 the static analysis "
     "stops reading the model (refused: 0 ≤ υ < 0.5)", "", "", "", nullptr, true},
    {Typed::ThermalExpansion, "2", "α", "线膨胀系数α", "coefficient of thermal expansion", "1/°C", 1.0e-6, 1.5e-5,
     files::kCoefficientRange.lo, files::kCoefficientRange.hi, false, "concrete 1.0E-5, steel 1.2E-5", "", ""},
    {Typed::UnitWeight, "2", "γ", "容重γ", "unit weight", "kN/m3", 15.0, 100.0,
     kUnitWeightShown.lo, kUnitWeightShown.hi, true,
     "lightweight concrete 18, reinforced concrete 25 to 26, steel 78.5; 0 for a weightless arm; 2.6 for 26 loses "
     "nine tenths of the dead load, a density in kg/m3 is 2500",
     "容重以kN/m3计(钢筋混凝土约26)", "", "", &files::kUnitWeightEcho},
    {Typed::ConcreteCompression, "2", "Ra1", "混凝土抗压设计强度Ra1", "design compressive strength of concrete",
     "MPa", 5.0, 40.0, -kNone, kNone, true,
     "C15 6.9 to C80 34.6 MPa (JTG D62-2004 fcd; JTJ 023-85 alike); 0 for a steel; above Rl1 always", "", ""},
    {Typed::ConcreteTension, "2", "Rl1", "混凝土抗拉设计强度Rl1", "design tensile strength of concrete", "MPa", 0.5,
     4.0, -kNone, kNone, true, "C15 0.88 to C80 2.10 MPa (ftd); 0 for a steel; a tenth of Ra1", "", ""},
    {Typed::ConcreteGrade, "2", "R", "混凝土标号R", "concrete grade (the C number)", "", 15.0, 80.0, kGradeShown.lo,
     kGradeShown.hi, true, "C15 to C80; 0 for a steel", "标号填C后的数字(C50填50)", "", "", &files::kGradeEcho},
    // ---- chapter 3 ------------------------------------------------------------------------------
    {Typed::RigidJointValue, "3.6", "r", "刚构结点的r值", "value carried with a rigid-frame joint", "m", -30.0, 30.0,
     files::kOffsetRange.lo, files::kOffsetRange.hi, false,
     "an offset of the joint; beyond ±30 m the static analysis stops reading the model (refused)", "", ""},
    // ---- chapters 4 and 6: links and supports ----------------------------------------------------
    {Typed::LinkOffset, "4.4", "ex, ex1", "主从节点偏心", "transverse offset of a master-slave link", "m", -1.0, 1.0,
     files::kOffsetRange.lo, files::kOffsetRange.hi, false,
     "a bearing's or a web's offset from the axis; beyond ±30 m the static analysis stops reading the model "
     "(refused)", "", "chapter 4, its own message"},
    {Typed::LinkStiffness, "4.4", "STF_MSU", "主从节点弹簧刚度", "spring stiffness of a master-slave link",
     "kN/m, kN·m/rad", 0.0, kNone, files::kStiffnessRange.lo, kNone, false,
     "a spring of the code's digits 2 pulls back: not below 0; values above 1.0E12 are taken as 1.0E12, below "
     "-1.0E13 the static analysis stops reading the model (refused)", "刚性连接填1.0E12", ""},
    {Typed::EffectiveLength, "4.6", "Lo", "计算长度Lo", "effective length of a check group", "m", 0.0, 2.0,
     files::kLengthRange.lo, files::kLengthRange.hi, false,
     "a cantilever's effective length is twice its height; below 0 and beyond ±1.0E6 m (the section check "
     "stops reading it) refused", "", "chapter 4, its own messages", "the structure's extent"},
    {Typed::SupportStiffness, "6.1", "K11 … K99", "支座刚度", "support spring stiffness (K11, K22, K44)", "kN/m", 1.0e3,
     kNone, files::kStiffnessRange.lo, kNone, true,
     "0 free, 1.0E12 fixed; an elastic bearing or pile group 1.0E4 to 1.0E9; a spring below 1.0E3 holds nothing "
     "(1.0E2 for 1.0E12); values above 1.0E12 (1.0E15, 1.0E20) are taken as 1.0E12, below -1.0E13 the static "
     "analysis stops reading the model (refused)",
     "固定支座刚度填1.0E12, 自由填0", ""},
    {Typed::SupportOffset, "6.1", "ex", "支座偏心距ex", "transverse offset of a bearing", "m", -1.0, 1.0,
     files::kOffsetRange.lo, files::kOffsetRange.hi, false,
     "a bearing's offset from the axis; beyond ±30 m the static analysis stops reading the model (refused)",
     "偏心以米计", ""},
    // ---- chapter 5: sections -------------------------------------------------------------------
    {Typed::GirderDepth, "5", "depth (Y of the top)", "主梁截面高度", "girder section depth", "m", 0.0, 0.25,
     -kNone, kNone, false,
     "girders are at least 4 times shorter than deep (a point 18.0 for 1.80)",
     "截面坐标以米计", "", "the deck's length"},
    {Typed::GirderHalfWidth, "5", "half width (largest X)", "主梁截面半宽", "girder section half width", "m", 0.0,
     1.0, -kNone, kNone, false, "a deck may be as wide as it is long, or wider (a 32 m deck on a 30 m span); not twice",
     "截面坐标以米计", "", "the deck's length"},
    {Typed::SelfWeightEccentricity, "5", "ex1", "自重偏心ex1", "self-weight eccentricity of a section", "m", -1.0,
     1.0, -kNone, kNone, false, "the weight's centre lies on the section",
     "偏心以米计", "", "the section's half width"},
    {Typed::PierDimension, "5", "B, H", "实心墩截面尺寸", "solid pier width and depth", "m", 0.3, 30.0, -kNone,
     kNone, false, "columns 0.3 m, wall piers and 0# blocks up to some 20 m", "截面尺寸以米计", ""},
    {Typed::DiaphragmThickness, "5", "THICK", "横隔板厚度THICK", "diaphragm thickness", "m", 0.1, 10.0, -kNone,
     kNone, false, "end diaphragms 0.3 m, pier diaphragms a few metres", "厚度以米计", ""},
    // ---- chapter 7: creep and shrinkage ----------------------------------------------------------
    {Typed::InitialCreep, "7", "FA", "初始徐变系数FA", "initial (rapid) creep", "", 0.0, 2.0,
     files::kCoefficientRange.lo, files::kCoefficientRange.hi, false,
     "the tabulated rules' rapid creep, 0.8 in the templates", "", ""},
    {Typed::DelayedCreep, "7", "FD", "滞后弹性徐变FD", "delayed elastic creep", "", 0.0, 2.0,
     files::kCoefficientRange.lo, files::kCoefficientRange.hi, false,
     "the tabulated rules' delayed elastic creep, 0.4 in the templates", "", ""},
    {Typed::Humidity, "7", "M", "相对湿度M", "relative humidity", "", 0.4, 1.0, kLowestHumidity, kHighestHumidity,
     false,
     "a fraction (0.75 for 75 %), 0.4 to 0.99 for a bridge; above 4.8 or below -290 the humidity factors K1, K2 "
     "leave the range the static analysis reads (-1000 to 1000; 75 gives K2 = 18530): refused",
     "相对湿度以小数计(75%填0.75)", ""},
    {Typed::LoadingAge, "7", "To", "加载龄期To", "age of the concrete at loading", "days", 1.0, 3650.0,
     files::kDayRange.lo, files::kDayRange.hi, true,
     "a few days to a few years; 0 is told by chapter 7's own message where creep or shrinkage is computed; a "
     "negative age is refused where the formulas of the 2004 rules compute creep", "", ""},
    {Typed::InnerPerimeterShare, "7", "uk", "箱室内周长计入比例uk", "share of the cell perimeter counted", "", 0.0,
     1.0, -kNone, kNone, false, "a share: 0 to 1 (0.5 in the templates)", "", ""},
    // ---- chapter 8: tendon materials (8.7) -----------------------------------------------------
    {Typed::DuctArea, "8.7", "ATUBE", "管道面积ATUBE", "duct area per strand", "m2", 5.0e-5, 5.0e-3,
     files::kSteelAreaRange.lo, files::kSteelAreaRange.hi, true,
     "a 90 mm duct of 15 strands: 4.2E-4 m2 per strand; an area in cm2 or mm2 is 1E4 or 1E6 times too large; "
     "beyond 100 m2 the later programs stop reading the model (refused)", "面积以m2计", ""},
    {Typed::StrandArea, "8.7", "ASTEL", "单根钢筋面积ASTEL", "area of one strand, wire or bar", "m2", 1.0e-5,
     2.0e-3, 0.0, kLargestSteelUnit, true,
     "a wire of 5 mm 1.96E-5, a 15.2 strand 1.40E-4, a bar of 50 mm 1.96E-3 m2; a whole tendon entered as one "
     "unit (75 strands: 0.0105) is warned about; above 0.1 m2 (some 700 strands in one unit; a strand in cm2 "
     "typed as m2 is 1.4) no unit of steel is meant, and the highway section check stops on the prestress "
     "(refused)",
     "面积以m2计(15.2钢绞线为1.40E-4)", ""},
    {Typed::TendonModulus, "8.7", "Ey", "钢筋弹性模量Ey", "modulus of the prestressing steel", "MPa", 1.5e5, 2.2e5,
     files::kModulusRange.lo / kKpaPerMpa, files::kModulusRange.hi / kKpaPerMpa, false, "strands 1.95E5, wires 2.05E5, bars 2.0E5 MPa; a modulus in kPa is refused", "模量以MPa计",
     ""},
    {Typed::JackingStress, "8.7", "σk", "张拉控制应力σk", "jacking stress", "MPa", 300.0, 1600.0, kStressLo, kStressHi,
     false, "0.75 fpk of strands (1395 MPa), 0.9 fpk of bars; below the characteristic strength Ryj",
     "应力以MPa计", ""},
    {Typed::Relaxation, "8.7", "RLEX", "松弛系数RLEX", "relaxation factor", "", 0.0, 1.0, files::kCoefficientRange.lo, files::kCoefficientRange.hi, false,
     "ψ of strands 0.3 to 1.0, a bar's share 0.05", "", ""},
    {Typed::Friction, "8.7", "μ", "摩阻系数μ", "friction coefficient", "", 0.05, 0.6,
     files::kCoefficientRange.lo, files::kCoefficientRange.hi, true,
     "JTG D62-2004 table 6.2.2: 0.14 to 0.55; 0 without friction (pretensioned strands, hand checks)", "", ""},
    {Typed::Wobble, "8.7", "k", "偏差系数k", "wobble coefficient", "1/m", 0.0, 0.01,
     files::kCoefficientRange.lo, files::kCoefficientRange.hi, false,
     "JTG D62-2004 table 6.2.2: 0.0010 to 0.0030 per metre", "", ""},
    {Typed::AnchorSlip, "8.7", "ΔL", "锚具变形ΔL", "anchorage slip at one end", "m", 0.0, 0.02,
     files::kLengthRange.lo, files::kLengthRange.hi, false,
     "JTG D62-2004 table 6.2.3: 1 to 6 mm per anchorage (0.006 m); 6 for 6 mm is a thousand times too much",
     "以米计(6mm填0.006)", ""},
    {Typed::TendonCharacteristic, "8.7", "Ryj", "钢筋标准强度Ryj", "characteristic strength", "MPa", 400.0, 2000.0,
     kStressLo, kStressHi, false, "strands 1860, bars 785 to 930 MPa", "强度以MPa计", ""},
    {Typed::TendonTensile, "8.7", "Ry", "钢筋抗拉设计强度Ry", "design tensile strength", "MPa", 300.0, 1860.0,
     kStressLo, kStressHi, false,
     "Ryj / 1.47 or so: strands 1260, bars 650 to 770 MPa; the railway checks take Ry as fpk (1860)", "强度以MPa计",
     ""},
    {Typed::TendonCompressive, "8.7", "Ry'", "钢筋抗压设计强度Ry'", "design compressive strength", "MPa", 0.0, 1500.0,
     kStressLo, kStressHi, false, "strands 390, bars 400 MPa; not above Ry", "强度以MPa计", ""},
    // ---- chapter 9 -----------------------------------------------------------------------------
    {Typed::SecondDeadLoadTime, "9.1", "date2", "二期恒载作用时间date2", "time of the second-stage dead load",
     "days", files::kDayRange.lo, files::kDayRange.hi, files::kDayRange.lo, files::kDayRange.hi, false,
     "on the stages' time scale; beyond ±1.0E6 days the static analysis stops reading the model (refused)", "",
     ""},
    {Typed::SecondDeadLoad, "9.1", "q2", "二期恒载集度q2", "second-stage dead load", "kN/m", 0.0, 400.0,
     kSecondDeadLoadShown.lo, kSecondDeadLoadShown.hi, false, "pavement and barriers of a deck up to some 40 m wide; a load in N/m is a thousand times larger",
     "以kN/m计", "", "", &files::kSecondDeadLoadEcho},
    {Typed::SecondDeadLoadEccentricity, "9.1", "ex2", "二期恒载偏心ex2", "eccentricity of the second-stage dead load",
     "m", -1.0, 1.0, files::kOffsetRange.lo, files::kOffsetRange.hi, false, "the load lies on the deck",
     "偏心以米计", "", "the deck's half width"},
    // ---- chapter 10 ----------------------------------------------------------------------------
    {Typed::UniformTemperature, "10.2", "sT1, sT2", "均匀温度变化", "uniform temperature change", "°C", -50.0, 50.0,
     files::kTemperatureRange.lo, files::kTemperatureRange.hi, false, "JTG D60-2004 4.3.10: the effective temperatures span some 60 °C", "",
     "chapter 10, its own messages"},
    {Typed::GradientTemperature, "10.2", "rT1", "非均匀温度rT1", "temperature difference T1", "°C", -30.0, 30.0,
     files::kTemperatureRange.lo, files::kTemperatureRange.hi, false, "JTG D60-2004 table 4.3.10-3: T1 14 to 25 °C", "", "chapter 10, its own message"},
    {Typed::GradientSecond, "10.2", "rT2", "非均匀温度rT2", "temperature difference T2", "°C", -20.0, 20.0, -kNone,
     kNone, false, "JTG D60-2004 table 4.3.10-3: T2 5.5 to 6.7 °C", "", ""},
    {Typed::SlabThickness, "10.2", "dH", "桥面板平均厚度dH", "deck slab mean thickness (1985 rules)", "m", 0.05,
     1.0, -kNone, kNone, false, "a deck slab 0.15 to 0.5 m", "厚度以米计", ""},
    {Typed::NodeLineTemperature, "10.2", "T", "节线温度", "temperature of a node line per degree of the deck",
     "", -1.5, 1.5, files::kCoefficientRange.lo, files::kCoefficientRange.hi, false,
     "a profile for one degree at the deck: 0 to 1; beyond ±1000 the section check stops reading it (refused)",
     "温度梯度按桥面温度变化一度给出", ""},
    {Typed::Settlement, "10.3", "U, V, W", "支座位移", "imposed support displacement", "m", -0.2, 0.2,
     files::kDisplacementRange.lo, files::kDisplacementRange.hi, false, "settlements of 5 to 50 mm; 10.0 for 0.010 m makes a shear of millions of kN; beyond 1 km the static "
     "analysis stops (refused)", "位移以米计(10mm填0.010)", ""},
    {Typed::SettlementCreepFactor, "10.3", "fact_creep_dispt", "沉降徐变系数", "creep factor of the settlement", "",
     0.0, 5.0, files::kCoefficientRange.lo, files::kCoefficientRange.hi, false, "a creep coefficient: 0 to about 3", "", ""},
    {Typed::WindPressure, "10.4", "WIND_PRESSURE", "风压", "wind pressure", "kPa", 0.1, 5.0,
     kWindShown.lo, kWindShown.hi, false,
     "JTG D60-2004 4.3.7: basic wind pressures 0.25 to 1.5 kPa, with height factors up to some 4 kPa; a pressure "
     "in Pa is a thousand times larger", "风压以kPa计", "", "", &files::kServiceLoadEcho},
    {Typed::VehicleHeight, "10.4", "H_TRAIN", "车辆高度", "height of the vehicles above the deck", "m", 0.0, 10.0,
     kServiceLengthShown.lo, kServiceLengthShown.hi, false, "a lorry 3 to 4 m, a train 4 to 5 m", "高度以米计", "", "",
     &files::kServiceLoadEcho},
    {Typed::LaneFactor, "10.5", "FY", "活载横向系数FY", "multiple of a live load (lanes × lane factor)", "", 0.0,
     10.0, kServiceLengthShown.lo, kServiceLengthShown.hi, false,
     "lanes × the multi-lane factor: one lane 1.0, four lanes 2.68, eight lanes 4.0; a railway dynamic factor "
     "of 1.5 on two tracks 3.0", "FY为车道数乘以横向折减系数", "", "", &files::kServiceLoadEcho},
    {Typed::LaneEccentricity, "10.5", "EX", "活载偏心EX", "eccentricity of a live-load position", "m", -1.0, 1.0,
     kServiceLengthShown.lo, kServiceLengthShown.hi, false,
     "the load lies on the deck; beyond the deck's width and length refused", "",
     "chapter 10, its own messages", "the deck's half width", &files::kServiceLoadEcho},
    {Typed::LaneSideFactor, "10.5", "FX, FZ", "活载横向及纵向系数", "transverse and longitudinal multiples",
     "", -10.0, 10.0, kServiceLengthShown.lo, kServiceLengthShown.hi, false,
     "multiples of the load as FY; beyond ±1.0E6 the static analysis stops reading them (refused)", "", "", "",
     &files::kServiceLoadEcho},
    {Typed::LoadHeight, "10.5", "EY", "活载作用高度EY", "height of a live-load position", "m", -10.0, 10.0,
     kServiceLengthShown.lo, kServiceLengthShown.hi, false, "a few metres above or below the axis", "高度以米计", "",
     "", &files::kServiceLoadEcho},
    {Typed::ImpactFactor, "10.5", "Factor_impact", "冲击系数", "impact factor 1 + μ", "", 1.0, 1.5,
     files::kCoefficientRange.lo, files::kCoefficientRange.hi, false, "JTG D60-2004 4.3.2: μ 0.05 to 0.45, so 1 + μ from 1.05 to 1.45; μ alone (0.205) loses the static part",
     "应填1+μ(如1.205), 不是μ", ""},
    {Typed::CrowdLoad, "10.6", "qcrowd", "人群荷载集度qcrowd", "crowd load per metre", "kN/m", 0.5, 30.0,
     files::kLoadEffectRange.lo, files::kLoadEffectRange.hi, false, "3.0 to 3.5 kPa on a sidewalk of 0.75 to 5 m", "以kN/m计(人群荷载乘以人行道宽度)", ""},
    {Typed::AxleLoad, "10.7", "PSPLD", "轴重", "axle load of a user vehicle", "kN", 0.0, 500.0,
     files::kLoadEffectRange.lo, files::kLoadEffectRange.hi, false,
     "axles of special vehicles up to some 300 kN", "", "chapter 10, its own message"},
    {Typed::AxleSpacing, "10.7", "DISTS", "轴距", "axle spacing of a user vehicle", "m", 0.0, 20.0,
     files::kLengthRange.lo, files::kLengthRange.hi, false, "axle spacings of 1.2 to 15 m", "", "chapter 10, its own message"},
    // ---- chapter 11 ----------------------------------------------------------------------------
    {Typed::SeismicImportance, "11", "C1", "重要性系数C1", "seismic importance coefficient", "", 0.0, 3.4,
     files::kCoefficientRange.lo, files::kCoefficientRange.hi, false, "JTJ 004-89 table 1.0.8: 0.6 to 1.7; twice that is warned about", "",
     "chapter 11, its own message"},
    {Typed::SeismicComposite, "11", "C2", "综合影响系数C2", "seismic composite coefficient", "", 0.0, 0.7,
     files::kCoefficientRange.lo, files::kCoefficientRange.hi, false, "JTJ 004-89 table 4.1.1: 0.20 to 0.35; twice that is warned about", "",
     "chapter 11, its own message"},
    // ---- chapter 12 ----------------------------------------------------------------------------
    {Typed::SteelWorkingStress, "12.2", "σe", "钢筋工作应力σe", "working stress of the steel (estimate)", "MPa",
     100.0, 1600.0, -kNone, kNone, false, "reinforcing bars 200 to 330, strands up to 1300 MPa", "应力以MPa计", ""},
    {Typed::CheckCompression, "12.2", "Ra", "混凝土抗压应力Ra", "concrete compressive stress (estimate)", "MPa", 5.0,
     40.0, -kNone, kNone, false, "as Ra1 of chapter 2; above Rl", "", ""},
    {Typed::CheckTension, "12.2", "Rl", "混凝土容许拉应力Rl", "concrete allowed tensile stress (estimate)", "MPa",
     0.0, 4.0, -kNone, kNone, false, "as Rl1 of chapter 2", "", ""},
    {Typed::CrackFactor, "12.2", "FCRACK", "抗裂系数FCRACK", "crack factor", "", 1.0, 2.0, -kNone, kNone, false,
     "a safety factor on the moment: 1.0 to 1.5", "", ""},
    {Typed::EstimateSteelArea, "12.2", "ASTEL", "单位钢筋面积ASTEL", "area of one unit of steel (estimate)", "m2",
     1.0e-5, 1.0, -kNone, kNone, false, "1 for an area in mm2, or a tendon's area (1E-4 to 1E-2 m2)", "", ""},
    {Typed::StirrupArea, "12.6", "Akj", "箍筋面积Akj", "area of one row of stirrups", "m2", 1.0e-5, 1.0e-2,
     files::kSteelAreaRange.lo, files::kSteelAreaRange.hi, false,
     "4 legs of 12 mm 4.5E-4, 8 legs of 16 mm 1.6E-3 m2; an area in cm2 typed as m2 is 1E4 times too large; "
     "beyond 100 m2 the highway section check stops reading it (refused)", "面积以m2计", ""},
    {Typed::StirrupStrength, "12.6", "Rkj", "箍筋强度Rkj", "strength of the stirrups", "MPa", 150.0, 600.0, kStressLo,
     kStressHi, false, "HPB235 195, HRB335 280, HRB400 330 MPa", "强度以MPa计", ""},
    {Typed::VerticalBarCount, "12.7", "nv", "竖向预应力筋每排根数nv", "vertical bars in one row", "", 1.0, 20.0,
     kStressLo, kStressHi, false, "one or two bars in each web", "", ""},
    {Typed::VerticalBarArea, "12.7", "Av", "竖向预应力筋面积Av", "area of one vertical bar", "m2", 1.0e-4, 2.0e-3,
     kStressLo, kStressHi, false, "bars of 25 to 40 mm: 4.9E-4 to 1.26E-3 m2", "面积以m2计", ""},
    {Typed::VerticalBarSpacing, "12.7", "sv", "竖向预应力筋间距sv", "spacing of the vertical bars", "m", 0.1, 2.0,
     kStressLo, kStressHi, false, "0.3 to 1.0 m", "间距以米计", ""},
    {Typed::VerticalBarJacking, "12.7", "σk", "竖向预应力筋张拉应力σk", "jacking stress of the vertical bars", "MPa",
     300.0, 1200.0, kStressLo, kStressHi, false, "0.9 fpk of bars: 700 to 840 MPa", "应力以MPa计", ""},
    {Typed::VerticalBarCharacteristic, "12.7", "fk", "竖向预应力筋标准强度fk",
     "characteristic strength of the vertical bars", "MPa", 300.0, 1200.0, kStressLo, kStressHi, true,
     "bars 785 to 930 MPa; 0 when not given", "强度以MPa计", ""},
    {Typed::VerticalBarWobble, "12.7", "k", "竖向预应力筋偏差系数k", "wobble coefficient of the vertical bars", "1/m",
     0.0, 0.01, kStressLo, kStressHi, false, "JTG D62-2004 table 6.2.2: 0.0010 to 0.0030", "", ""},
    {Typed::VerticalBarLosses, "12.7", "σx", "竖向预应力筋其他损失σx", "other losses of the vertical bars", "MPa",
     0.0, 500.0, kStressLo, kStressHi, false, "a share of the jacking stress", "应力以MPa计", ""},
    {Typed::VerticalBarSlip, "12.7", "ΔL", "竖向预应力筋锚具变形ΔL", "anchorage slip of the vertical bars", "m", 0.0,
     0.02, kStressLo, kStressHi, false, "1 to 6 mm (0.001 to 0.006 m)", "以米计(1mm填0.001)", ""},
    {Typed::VerticalBarModulus, "12.7", "Ev", "竖向预应力筋弹性模量Ev", "modulus of the vertical bars", "GPa", 150.0,
     220.0, kStressLo, kStressHi, false, "bars 200 GPa: in GPa here, not MPa", "模量以GPa计(200)", ""},
    {Typed::HaunchDepth, "12.8", "HSG, HXG", "梗胁距梁顶距离", "depth of a haunch below the girder top", "m", 0.0,
     1.0, files::kLengthRange.lo, files::kLengthRange.hi, false, "the haunches lie within the section",
     "以米计", "", "the section's depth"},
    {Typed::TorsionStirrupArea, "12.9", "AKT", "抗扭箍筋面积AKT", "area of the closed torsion stirrups", "m2",
     1.0e-5, 1.0e-2, files::kSteelAreaRange.lo, files::kSteelAreaRange.hi, false,
     "one leg of 12 to 20 mm: 1.1E-4 to 3.1E-4 m2; beyond 100 m2 the highway section check stops reading it "
     "(refused)",
     "面积以m2计", ""},
    {Typed::TorsionBarArea, "12.10", "AZT", "抗扭纵筋面积AZT", "area of the torsion longitudinal bars", "m2", 1.0e-4,
     0.1, files::kSteelAreaRange.lo, files::kSteelAreaRange.hi, false,
     "the bars round the section: 1E-3 to 5E-2 m2; beyond 100 m2 the highway section check stops reading it "
     "(refused)",
     "面积以m2计", ""},
    {Typed::TorsionSteelStrength, "12.9", "RKT, RZT", "抗扭钢筋强度", "strength of the torsion steel", "MPa", 150.0,
     600.0, kStressLo, kStressHi, false, "HPB235 195, HRB335 280, HRB400 330 MPa", "强度以MPa计", ""},
};
// clang-format on

// A number for messages and the reference page: the shortest of %g's forms that reads back.
std::string number(double v) {
    if (std::isinf(v)) return v > 0 ? "∞" : "-∞";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4G", v);
    return buf;
}

// A bound for messages and the reference page: the shortest of %G's forms that reads back as the
// same REAL(4) value (the bounds of a printed field are REAL(4) values: 9999.999).
std::string bound_number(double v) {
    if (std::isinf(v)) return number(v);
    char buf[32];
    for (int digits = 4; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*G", digits, v);
        if (static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(v)) return buf;
    }
    std::snprintf(buf, sizeof buf, "%.9G", v);
    return buf;
}

// The factors a slip multiplies a value by, in the order they are tried, with what they say.
struct Slip {
    double factor;
    bool unit;  // a unit (x1000, cm2, mm2), else the decimal point
};
constexpr Slip kSlips[] = {{0.1, false},  {10.0, false},  {1.0e-3, true}, {1.0e3, true},  {0.01, false},
                           {100.0, false}, {1.0e-4, true}, {1.0e4, true},  {1.0e-6, true}, {1.0e6, true}};

// The reference of a row with `per`, in Chinese for the messages.
const char* share_reference_zh(const TypedRange& r) {
    const std::string per = r.per;
    if (per == "the deck's length") return "桥长";
    if (per == "the deck's half width") return "桥面半宽";
    if (per == "the section's half width") return "截面半宽";
    if (per == "the section's depth") return "截面高度";
    return "参考值";
}

}  // namespace

std::span<const TypedRange> typed_ranges() {
    return kRows;
}

const TypedRange& typed_range(Typed id) {
    for (const TypedRange& r : kRows)
        if (r.id == id) return r;
    throw std::logic_error("typed_range: a quantity without a row");
}

namespace {

// The data's values are REAL(4): a bound is compared as the REAL(4) value it is typed as (4.8 read
// is 4.8000002, above the double 4.8).
bool at_most(double v, double bound) {
    return static_cast<float>(v) <= static_cast<float>(bound);
}

}  // namespace

bool typed_in_range(const TypedRange& r, double v) {
    return (r.zero_is_none && v == 0.0) || (at_most(r.lo, v) && at_most(v, r.hi));
}

bool typed_computable(const TypedRange& r, double v) {
    if (!std::isfinite(v) || !at_most(r.refuse_lo, v) || !at_most(v, r.refuse_hi)) return false;
    return !(r.refuse_hi_excluded && static_cast<float>(v) == static_cast<float>(r.refuse_hi));
}

std::string typed_slip(const TypedRange& r, double v, std::optional<TypedNeighbour> neighbour) {
    if (neighbour) {
        const TypedRange& n = typed_range(neighbour->id);
        if (typed_in_range(n, v) && typed_in_range(r, neighbour->value) && neighbour->value != v)
            return std::string("是否与") + n.symbol + "(" + number(neighbour->value) + ")填反?";
    }
    // An area is most often typed in cm2 or mm2: those readings first.
    std::vector<Slip> slips;
    if (std::string(r.unit) == "m2") slips = {{1.0e-4, true}, {1.0e-6, true}};
    slips.insert(slips.end(), std::begin(kSlips), std::end(kSlips));
    for (const Slip& s : slips) {
        const double c = v * s.factor;
        if (v == 0.0 || !typed_in_range(r, c) || c == 0.0) continue;
        if (s.unit) {
            return std::string("单位是否有误(") + (r.unit[0] ? std::string("应以") + r.unit + "计, " : std::string()) +
                   "即" + number(c) + "?)";
        }
        return "小数点是否错位(应为" + number(c) + "?)";
    }
    if (v != 0.0 && typed_in_range(r, -v)) return "符号是否有误?";
    if (r.hint[0]) return r.hint;
    return std::string("请核对其数值") + (r.unit[0] ? std::string("与单位(") + r.unit + ")" : std::string());
}

namespace {

// " <what><name>=<v>(<unit>)": the value as a message names it.
std::string value_text(const TypedRange& r, double v, const std::string& what) {
    const std::string unit = r.unit[0] ? std::string("(") + r.unit + ")" : std::string();
    return " " + what + r.name + "=" + number(v) + unit;
}

// The refusal of `value` (the value as the message names it) outside the row's refusal bounds.
[[noreturn]] void refuse(InputRun& run, const TypedRange& r, const std::string& value, const std::string& hint,
                         long data_line) {
    const std::string bounds = "(" + bound_number(r.refuse_lo) + "至" + bound_number(r.refuse_hi) +
                               (r.refuse_hi_excluded ? ", 不含" + bound_number(r.refuse_hi) : std::string()) + ")";
    const std::string why = r.shown_in ? "超出恒载计算结果以" + r.shown_in->item() + "格式输出该值所能表示的范围" +
                                             bounds + ", 恒载计算程序将无法输出"
                                       : "超出后续计算程序能接受的范围" + bounds;
    fail_data_error(run, {error_line(value + why + ": " + hint + at_data_line(data_line))});
}

// The check of v against the row's range times `scale` (1 for a row without `per`).
void tell(InputRun& run, const TypedRange& r, double v, double scale, long data_line, const std::string& what,
          std::optional<TypedNeighbour> neighbour, const std::string& reference_text) {
    const double share = v / scale;
    // A row that its chapter tells with its own message is refused here only.
    if ((typed_in_range(r, share) || r.told_by[0]) && typed_computable(r, v)) return;
    const std::string value = value_text(r, v, what);
    std::string hint = scale == 1.0 ? typed_slip(r, v, neighbour) : std::string(r.hint);
    if (r.hint[0] && hint.find(r.hint) == std::string::npos) hint += "; " + std::string(r.hint);
    if (!typed_computable(r, v)) refuse(run, r, value, hint, data_line);
    std::string range = number(r.lo * scale) + "至" + number(r.hi * scale);
    if (!reference_text.empty()) range += "(" + reference_text + ")";
    report_warning(run, value + "不在常见范围" + range + "之内: " + hint + at_data_line(data_line));
}

}  // namespace

void check_typed(InputRun& run, Typed id, double v, long data_line, const std::string& what,
                 std::optional<TypedNeighbour> neighbour) {
    tell(run, typed_range(id), v, 1.0, data_line, what, neighbour, {});
}

void refuse_uncomputable(InputRun& run, Typed id, double v, long data_line, const std::string& what) {
    const TypedRange& r = typed_range(id);
    if (typed_computable(r, v)) return;
    refuse(run, r, value_text(r, v, what), r.hint[0] ? r.hint : "请核对其数值", data_line);
}

void check_typed_share(InputRun& run, Typed id, double v, double reference, long data_line, const std::string& what) {
    if (!(reference > 0) || !std::isfinite(reference)) return;
    const TypedRange& r = typed_range(id);
    tell(run, r, v, reference, data_line, what, std::nullopt,
         number(r.lo) + "至" + number(r.hi) + "倍" + std::string(share_reference_zh(r)) + number(reference) + "m");
}

void check_typed_order(InputRun& run, Typed lower_id, double lower, Typed higher_id, double higher, long data_line,
                       const std::string& what) {
    const TypedRange& l = typed_range(lower_id);
    const TypedRange& h = typed_range(higher_id);
    if (!typed_in_range(l, lower) || !typed_in_range(h, higher) || !(lower > higher) || higher == 0.0) return;
    report_warning(run, " " + what + l.name + "=" + number(lower) + "大于" + h.name + "=" + number(higher) + ": 两者是否填反?" +
                            at_data_line(data_line));
}

long value_line(const InputRun& run, const std::vector<ValueOrigin>& origins, std::size_t k) {
    return k < origins.size() ? data_line_of(run, origins[k].line) : 0;
}

std::string typed_ranges_markdown() {
    std::string out =
        "| chapter | value | quantity | unit | warned outside | refused outside | why |\n"
        "|---|---|---|---|---|---|---|\n";
    for (const TypedRange& r : kRows) {
        std::string warned = number(r.lo) + " … " + number(r.hi);
        if (r.per[0]) warned += " × " + std::string(r.per);
        if (r.zero_is_none) warned = "0 or " + warned;
        const bool refuses = std::isfinite(r.refuse_lo) || std::isfinite(r.refuse_hi);
        std::string refused = refuses ? bound_number(r.refuse_lo) + " … " + bound_number(r.refuse_hi) : "–";
        if (r.refuse_hi_excluded) refused += " (" + bound_number(r.refuse_hi) + " refused)";
        std::string why = r.why;
        if (r.shown_in) why += "; beyond what the static analysis's report shows in " + r.shown_in->item() + " refused";
        if (r.told_by[0]) why += " (told by " + std::string(r.told_by) + ")";
        out += std::string("| ") + r.chapter + " | `" + r.symbol + "` | " + r.quantity + " | " +
               (r.unit[0] ? r.unit : "–") + " | " + warned + " | " + refused + " | " + why + " |\n";
    }
    return out;
}

}  // namespace varl::input
