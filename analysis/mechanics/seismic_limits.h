// What the modal analysis and the highway seismic code's spectrum take: the modes reported, the
// soil classes and the intensities of the spectrum. The input check refuses data beyond them; the
// modal analysis and the seismic response size and select by them.
#pragma once

namespace varl::mechanics {

inline constexpr int kMaxModes = 30;         // NFREQ, the modes the modal analysis reports
inline constexpr int kFirstSoilClass = 1;    // NSOIL, the soil classes of the spectrum
inline constexpr int kLastSoilClass = 4;
inline constexpr int kLowestIntensity = 7;   // LD, the intensities the spectrum has a seismic
inline constexpr int kHighestIntensity = 9;  // coefficient Kh for (0.1, 0.2, 0.4)

}  // namespace varl::mechanics
