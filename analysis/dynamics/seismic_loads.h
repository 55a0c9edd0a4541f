// Response-spectrum loads of the modal analysis: the dynamic amplification factor of the highway
// seismic code's spectrum, the participation factor of every mode in each earthquake direction,
// and the equivalent static seismic load vector of every mode. Plain inputs: periods in s, lumped
// masses in t (kN s2/m) per equation, mode vectors by columns, the ID table of the nodes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/fem/subspace.h"
#include "analysis/mechanics/seismic_limits.h"

namespace varl::dynamics {

// The gravity of the masses and of the modal loads (m/s2).
inline constexpr double kGravity = 9.81;

// The largest number of modes the modal analysis reports and hands to the seismic response.
using mechanics::kMaxModes;

// The node degrees of freedom that carry the earthquake: slots of a node's 9 ID entries
// (w, u, θy, v, θx, W2, κz, W1, θz), 0-based.
inline constexpr int kDofsPerNode = 9;
inline constexpr std::array<int, 3> kTranslationSlot = {0, 1, 3};  // w (along Z), u (along X), v (along Y)
enum Direction { kLongitudinal = 0, kTransverse = 1, kVertical = 2 };  // w, u, v

// Soil classes of the spectrum.
using mechanics::kFirstSoilClass;
using mechanics::kLastSoilClass;

// Seismic intensities of the spectrum and the horizontal seismic coefficient Kh of each:
// 7 -> 0.1, 8 -> 0.2, 9 -> 0.4. Throws std::invalid_argument for any other intensity.
using mechanics::kLowestIntensity;
using mechanics::kHighestIntensity;
double horizontal_seismic_coefficient(int intensity);

// β(T) for soil class nsoil (1..4): 1.2 up to 0.1 s, rising linearly to 2.25 at 0.2 s, then
// 2.25 (Tg/T)^e with (Tg, e) = (0.2, 1), (0.3, 0.98), (0.45, 0.95), (0.7, 0.9) by soil class,
// bounded to [0.3, 2.25]. The constants are the single-precision values of the code's table.
// Throws std::invalid_argument for a soil class outside 1..4.
double amplification_factor(double period, int nsoil);

// Mode vectors: n equations by p modes, column after column (the eigen-solver's).
using ModeVectors = fem::ModeVectors;

// Divides every mode by its largest absolute component, keeping its sign (that component becomes
// +1 or -1). A mode of zeros is left as it is.
void normalize_modes(ModeVectors& phi);

// γ_d(j) = Φjᵀ M r_d / Φjᵀ M Φj for the three directions d (w, u, v), r_d = 1 on the equations of
// the translation d of every node and 0 elsewhere; M = diag(mass). `id`: 9 equation numbers per
// node (1-based, 0 = none). The denominator sums over all equations, rotations and warping
// included, as Φᵀ M Φ does.
std::vector<std::array<double, 3>> participation_factors(std::span<const double> mass, const ModeVectors& phi,
                                                         std::span<const std::int32_t> id);

// The equivalent static seismic load of every mode: F_k = α_j γ_d(j) g m_k Φ_kj on the equation k
// of translation d of a node (halved for the vertical direction), 0 on every other equation;
// α_j = β(T_j) C1 C2 Kh, the mode's seismic coefficient; g in m/s2. One vector of n per mode.
std::vector<std::vector<double>> modal_loads(std::span<const double> alpha, std::span<const double> mass,
                                             const ModeVectors& phi, std::span<const std::int32_t> id,
                                             std::span<const std::array<double, 3>> gamma, double g);

}  // namespace varl::dynamics
