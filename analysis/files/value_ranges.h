// The physical ranges of the quantities the chain's files hold, as their readers check them
// (codec_support.h: WordSource::f32 with a range, check_real_range). A value outside its range is
// none a girder bridge has: a damaged or hand-edited file. Read on, it would come out of a later
// program as NaN, an infinity, a field of asterisks or a magnitude of 1E15 and more.
//
// Units are those of the files: lengths m, areas m2, section constants m^n, forces kN, moments
// kN m, stresses kPa, moduli kPa, times days.
//
// Every bound is far outside what any bridge the limits (mechanics/limits.h) allow can have, and
// so chosen that what the chain computes from values within the bounds stays below 1E15, the
// magnitude at which an output counts as absurd: sums of at most a few thousand effects with
// factors of a few keep within 1E15 when each effect is at most 1E11.
#pragma once

#include "analysis/files/codec_support.h"
#include "analysis/runtime/fixed_field.h"

namespace varl::files {

// A coordinate or length of the structure (m): a bridge of the largest model spans 1500 elements,
// a few kilometres; 1E6 m is a thousand kilometres.
inline constexpr RealRange kLengthRange{-1.0e6, 1.0e6};
// The offset of a support, a link or a load from its node or axis, a rigid joint's reach (m): a
// bearing's or pier head's few metres. 30 m keeps a rigid spring's moment term, 1E12 x 30^2,
// below 1E15.
inline constexpr RealRange kOffsetRange{-30.0, 30.0};
// A level or eccentricity of a tendon (m), the not-reached markers (up to 1E20) included.
inline constexpr RealRange kLevelRange{-1.0e21, 1.0e21};
// A section constant (area, moment of inertia, torsion and warping constants, first moments, m^2
// to m^6): at most 1E6 in magnitude (a section 30 m across has I of the order 1E3 m4), and either
// 0 (a constant the section has not) or at least 1E-12 (the torsion constant of a 1 mm plate 1 m
// long is 3E-10 m4). A constant of 1E-40 divides an effect into an infinity.
inline constexpr RealRange kSectionConstantRange{-1.0e6, 1.0e6, 1.0e-12};
// Any other value of a section's records (a stress point's ordinate, a first moment, a plate's
// dimension, a factor): at most 1E6 in magnitude, 0 and values near it included.
inline constexpr RealRange kSectionValueRange{-1.0e6, 1.0e6};
// An effect of loads on the structure: a force (kN), a moment (kN m), and the influence
// ordinates of such effects per unit load. The largest bridge's effects are below 1E8.
inline constexpr RealRange kLoadEffectRange{-1.0e11, 1.0e11};
// A stress (kPa) or a strength (kPa, MPa).
inline constexpr RealRange kStressRange{-1.0e11, 1.0e11};
// A modulus of elasticity (kPa, MPa): concrete and steel are of the order 1E4 to 2E8.
inline constexpr RealRange kModulusRange{0.0, 1.0e11};
// Poisson's ratio.
inline constexpr RealRange kPoissonRange{0.0, 0.5};
// A dimensionless factor or coefficient (thermal expansion, creep and shrinkage factors,
// friction, relaxation, a code's number).
inline constexpr RealRange kCoefficientRange{-1.0e3, 1.0e3};
// A plan or tendon radius (m), the straight markers included (mechanics/limits.h: up to 1E20):
// either 0 or at least 1 mm in magnitude (a radius of 1E-40 turns every 1/R term infinite).
inline constexpr RealRange kRadiusRange{-1.0e21, 1.0e21, 1.0e-3};
// A steel or duct area (m2): at most 100 m2, either 0 or at least 1E-9 m2 (a wire of 0.04 mm).
inline constexpr RealRange kSteelAreaRange{0.0, 100.0, 1.0e-9};
// A displacement (m) or rotation (rad) of the structure, or a support's settlement: a kilometre.
inline constexpr RealRange kDisplacementRange{-1.0e3, 1.0e3};
// A temperature or a change of temperature (deg C).
inline constexpr RealRange kTemperatureRange{-1.0e3, 1.0e3};
// A date or a time (days): a stage, an installation or a tendon's time, 2,700 years either side of
// the data's origin.
inline constexpr RealRange kDayRange{-1.0e6, 1.0e6};
// A spring's stiffness (kN/m, kN m/rad): the data mark a rigid support or link with 1E12 (the
// input check caps a link there); ten times that leaves every term of the structure's stiffness
// below 1E15.
inline constexpr RealRange kStiffnessRange{-1.0e13, 1.0e13};
// A term of a member's or the structure's stiffness matrix (kN/m, kN, kN m): EI / L^3 grows fast
// for short stiff members (a pier of I = 50 m4 in 0.1 m pieces gives 2E13); 1E20 is beyond every
// member and still leaves a matrix that double precision factorises.
inline constexpr RealRange kMatrixTermRange{-1.0e20, 1.0e20};

// The fields in which the static analysis's report echoes values the data give (its echo of
// ModelFile and of the service loads): a value its field cannot show stops the report, so the
// input check refuses it first.
inline constexpr FixedField kUnitWeightEcho{8, 3};        // a material's unit weight γ (kN/m3)
inline constexpr FixedField kGradeEcho{8, 0};             // a material's concrete grade R
inline constexpr FixedField kSecondDeadLoadEcho{10, 4};   // the second-stage dead load q2 (kN/m)
inline constexpr FixedField kServiceLoadEcho{12, 4};      // the wind pressure, the vehicles' height, the
                                                          // values of a live-load position
// A range narrowed to what a field shows.
constexpr RealRange shown_in(RealRange r, FixedField f) {
    return {r.lo > f.least() ? r.lo : f.least(), r.hi < f.largest() ? r.hi : f.largest(), r.least};
}

}  // namespace varl::files
