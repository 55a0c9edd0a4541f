// The range of every value an engineer types into the data file, in the unit the data file asks
// for: one table (quantity, unit, low, high, why) from physics and the design codes, and the check
// that tells a value outside it at its data line.
//
// A value outside [lo, hi] is warned about, naming the likely slip: the decimal point moved (x10,
// /10, x100, /100), a unit typed in place of the one asked for (x1000, /1000, cm2 or mm2 for m2),
// the value of the neighbouring column (two values exchanged), a wrong sign, or the row's own hint.
// A value outside [refuse_lo, refuse_hi] is refused (a fatal data error): beyond those bounds the
// chain cannot compute with it, or a later program stops on it (the row names that stop).
//
// Rows whose `told_by` is not empty are warned about by the chapter reader named there, with its
// own message; the table gives their bounds for the reference page, and the check refuses them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/input/input_run.h"
#include "analysis/runtime/fixed_field.h"
#include "analysis/runtime/format.h"

namespace varl::input {

enum class Typed {
    // chapter 2
    Modulus,
    Poisson,
    ThermalExpansion,
    UnitWeight,
    ConcreteCompression,
    ConcreteTension,
    ConcreteGrade,
    // chapter 3
    RigidJointValue,
    // chapters 4 and 6
    LinkOffset,
    LinkStiffness,
    EffectiveLength,
    SupportStiffness,
    SupportOffset,
    // chapter 5
    GirderDepth,
    GirderHalfWidth,
    SelfWeightEccentricity,
    PierDimension,
    DiaphragmThickness,
    // chapter 7
    InitialCreep,
    DelayedCreep,
    Humidity,
    LoadingAge,
    InnerPerimeterShare,
    // chapter 8
    DuctArea,
    StrandArea,
    TendonModulus,
    JackingStress,
    Relaxation,
    Friction,
    Wobble,
    AnchorSlip,
    TendonCharacteristic,
    TendonTensile,
    TendonCompressive,
    // chapter 9
    SecondDeadLoadTime,
    SecondDeadLoad,
    SecondDeadLoadEccentricity,
    // chapter 10
    UniformTemperature,
    GradientTemperature,
    GradientSecond,
    SlabThickness,
    NodeLineTemperature,
    Settlement,
    SettlementCreepFactor,
    WindPressure,
    VehicleHeight,
    LaneFactor,
    LaneSideFactor,
    LaneEccentricity,
    LoadHeight,
    ImpactFactor,
    CrowdLoad,
    AxleLoad,
    AxleSpacing,
    // chapter 11
    SeismicImportance,
    SeismicComposite,
    // chapter 12
    SteelWorkingStress,
    CheckCompression,
    CheckTension,
    CrackFactor,
    EstimateSteelArea,
    StirrupArea,
    StirrupStrength,
    VerticalBarCount,
    VerticalBarArea,
    VerticalBarSpacing,
    VerticalBarJacking,
    VerticalBarCharacteristic,
    VerticalBarWobble,
    VerticalBarLosses,
    VerticalBarSlip,
    VerticalBarModulus,
    HaunchDepth,
    TorsionStirrupArea,
    TorsionBarArea,
    TorsionSteelStrength,
};

struct TypedRange {
    Typed id;
    const char* chapter;   // "2", "8.7", ...
    const char* symbol;    // the value's name in the data file's reference
    const char* name;      // the quantity in Chinese, for the messages
    const char* quantity;  // the quantity in English, for the reference page
    const char* unit;      // the data file's unit ("" for a pure number)
    double lo, hi;         // outside: a warning
    double refuse_lo, refuse_hi;  // outside: refused
    bool zero_is_none = false;  // 0 passes: the value is not given (a steel's strengths, a free spring)
    const char* why = "";       // English: where the bounds come from
    const char* hint = "";      // Chinese: the slip the row most often sees ("" none)
    const char* told_by = "";   // English: the chapter check that tells it with its own message ("" this check)
    // English: what lo and hi are shares of ("the deck's length"); "" when they are values in `unit`.
    const char* per = "";
    // The field in which the static analysis's report shows the value, when it bounds the refusal
    // (refuse_lo and refuse_hi are then what it shows); nullptr: none does.
    const FixedField* shown_in = nullptr;
    // refuse_hi itself is refused (the later programs divide by refuse_hi - v).
    bool refuse_hi_excluded = false;
    // refuse_lo itself is refused (the later programs divide by v).
    bool refuse_lo_excluded = false;
};

// The rows, in the order of the data file's chapters.
std::span<const TypedRange> typed_ranges();
const TypedRange& typed_range(Typed id);

// Whether v lies in [lo, hi] (0 included when the row allows it); a row with `per` takes v as the
// share of its reference.
bool typed_in_range(const TypedRange& r, double v);
// Whether v lies in [refuse_lo, refuse_hi] (the chain computes with it).
bool typed_computable(const TypedRange& r, double v);

// The value beside v in its line, for the exchanged-columns hint.
struct TypedNeighbour {
    Typed id;
    double value;
};

// The likely slip behind v, which lies outside its row's range (UTF-8): "是否与…填反?", "小数点是否
// 错位(应为…?)", "单位是否有误(应以…计, 即…?)", "符号是否有误?", or the row's hint.
std::string typed_slip(const TypedRange& r, double v, std::optional<TypedNeighbour> neighbour = std::nullopt);

// Tells v at its data line (0: not known): nothing inside the range; a warning outside it; a
// refusal (a fatal data error) outside what the chain computes with. `what` (UTF-8) names the value's
// owner ("第2种材料的", "第1种钢筋材料的"), or is empty.
void check_typed(InputRun& run, Typed id, double v, long data_line, const std::string& what = {},
                 std::optional<TypedNeighbour> neighbour = std::nullopt);
// The refusal alone: v outside what the chain computes with is refused at its line (a value whose
// range of use the check does not know, as a steel's concrete grade).
void refuse_uncomputable(InputRun& run, Typed id, double v, long data_line, const std::string& what = {});
// The same for a row with `per`: v against lo and hi times `reference` (> 0; nothing is told
// without a reference).
void check_typed_share(InputRun& run, Typed id, double v, double reference, long data_line,
                       const std::string& what = {});

// Two values of one line whose order the quantities fix (a tensile strength below the compressive
// one, a jacking stress below the characteristic strength): when both lie in their ranges and
// `lower` exceeds `higher`, a warning that they may be exchanged.
void check_typed_order(InputRun& run, Typed lower_id, double lower, Typed higher_id, double higher, long data_line,
                       const std::string& what = {});

// The data file's line of the k-th value a free-format read took (0 when it took fewer).
long value_line(const InputRun& run, const std::vector<ValueOrigin>& origins, std::size_t k);

// The table as the rows of the data file reference's Markdown table (one line each, with its
// header lines), so that the page shows the table the check uses.
std::string typed_ranges_markdown();

}  // namespace varl::input
