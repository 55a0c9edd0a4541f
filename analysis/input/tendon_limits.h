// Capacities of a tendon geometry type, shared by the control data echo and the tendon geometry.
#pragma once

namespace varl::input {

inline constexpr int kMaxTurningPoints = 60;  // NTURN, turning points of a geometry type
inline constexpr int kMaxGuidePoints = 31;    // NTURN, guide points of a geometry type

}  // namespace varl::input
