// The capacities of the analysis chain: the largest counts a model may have, shared by the input
// check (which refuses data above them) and every program that sizes its tables by them; and the
// radii that mark a straight member or tendon segment.
#pragma once

namespace varl::mechanics {

// ---- Model tables (the counts of the control data) -------------------------------------------
inline constexpr int kMaxElements = 1500;           // NELEM
inline constexpr int kMaxNodes = 1501;              // NPOIN
inline constexpr int kMaxSupports = 200;            // NSUPP
inline constexpr int kMaxSupportTypes = 50;         // NSUPT
inline constexpr int kMaxSectionTypes = 1000;       // NSECT
inline constexpr int kMaxMaterials = 50;            // NMATE
inline constexpr int kMaxDeckNodes = 1501;          // NPDEK
inline constexpr int kMaxCheckSections = 3000;      // NPCHK
inline constexpr int kMaxCheckGroups = 200;         // NGROUP
inline constexpr int kMaxMasterSlavePairs = 500;    // NPMSU
inline constexpr int kMaxStages = 300;              // NSTAGE
inline constexpr int kMaxDisplacementNodes = 1501;  // NPDIS
inline constexpr int kMaxDiaphragmTypes = 300;      // NDIATP
inline constexpr int kMaxDiaphragms = 300;          // NDIAPH
inline constexpr int kMaxRigidJoints = 20;          // rigid-frame joint rows later programs hold

// ---- Counts given in the chapters after the control data -------------------------------------
inline constexpr int kMaxLines = 70;             // NLINE, node lines of a section
inline constexpr int kMaxTendonGroups = 500;     // NSTLG
inline constexpr int kMaxTendonMaterials = 20;   // NSTLM
inline constexpr int kMaxTendonElements = 1000;  // NSTEL
inline constexpr int kMaxTurningPoints = 60;     // NTURN, turning points of a tendon geometry type
inline constexpr int kMaxGuidePoints = 31;       // NTURN, guide points of a tendon geometry type
inline constexpr int kMaxStageLoads = 300;       // NELOD, element loads of one stage row
inline constexpr int kMaxElementLoadType = 18;   // ILDTP, an element load's type 1..18 (odd:
                                                 // concentrated, even: distributed)
inline constexpr double kElementLoadPositionTolerance = 0.001;  // m: ZPQ at most this beyond the
                                                                // member's length
inline constexpr int kMaxStrands = 10000;        // INS, strands of a tendon group
inline constexpr int kMaxStageNumber = 10000;    // IASM, IRMV: the stage a support or tendon
                                                 // comes or goes (beyond NSTAGE: never)

// ---- Service loads and checks: tables of the later programs that the input check fills ----------
inline constexpr int kMaxDisplacedSupports = 30;        // NDISPT, settlements: varl-dd's table
inline constexpr int kMaxLiveLoadCases = 6;             // NLVLD, live loads: varl-cmb's factor table
inline constexpr int kMaxLoadPositions = 30;            // NPOS, positions of one live load: varl-dd's table
inline constexpr int kMaxVehicleValues = 1000;          // axle loads, and spacings: varl-liv's lists
inline constexpr int kMaxCheckSectionsPerStage = 3000;  // check programs' check-section lists

// ---- Straight members and segments -----------------------------------------------------------
// Four numbers say "straight", each in its own sense; they are ordered
//     kStraightElementRadius (1e4) < kStraightChordRadius (1e5) < kStraightTendonLimit (1e10)
//     < kStraightTendonRadius (1e12) < kStraightPlanRadius (1e15) < kStraightMemberRadius (1e20)
// so that every marker written counts as straight by every test.
//
// An element whose |R| exceeds this is straight for the model's checks and the static analysis.
inline constexpr float kStraightElementRadius = 10000.0f;
// An element whose |R| exceeds this adds its length along the chord's first direction in the
// input check's plan angles (plan_angles.h); below it, its arc.
inline constexpr double kStraightChordRadius = 100000.0;
// The radius given to straight members (and every pier type) in the section computations: large
// enough that every 1/R term of the curved-box constants vanishes in 4-byte reals.
inline constexpr float kStraightMemberRadius = 1.0e20f;
// A tendon segment with |R| at or above this is a straight segment.
inline constexpr float kStraightTendonLimit = 1.0e10f;
// The radius written for a straight tendon segment.
inline constexpr float kStraightTendonRadius = 1.0e12f;
// The plan radius of a tendon segment over which the girder axis turns by no more than
// kStraightPlanAngle (m, rad): the friction loss sees no plan curvature there.
inline constexpr double kStraightPlanRadius = 1.0e15;
inline constexpr double kStraightPlanAngle = 1.0e-5;

// The least second-stage dead load (kN/m, by its absolute value) that the static analysis applies.
inline constexpr double kLeastSecondDeadLoad = 1.0e-5;

// A support's resultant: EXo, where its vertical reaction acts across the bridge, is printed only
// where the vertical reaction is at least kLeastOffsetReaction (kN) and the resultant lies within
// kLargestReactionOffset (m) of the bearing, farther than any deck is wide; otherwise the
// reaction is a couple with no place of its own and the report prints the bearing's offset ex.
inline constexpr double kLeastOffsetReaction = 0.001;
inline constexpr double kLargestReactionOffset = 1000.0;

// ---- Absent and not reached ------------------------------------------------------------------
// The elevation (m) and inclination (rad) given to a point a tendon does not reach, and to a
// tendon placement not yet read.
inline constexpr float kOutsideTendon = 1.0E20f;
inline constexpr float kOutsideInclination = 1.5707964f;
// The eccentricity (m) written for a point of a member that a tendon does not reach.
inline constexpr double kNotReachedEccentricity = 1.0e15;
// An ordinate or eccentricity whose magnitude exceeds this is one of the markers above, not a
// place on the member: a real one is metres, a marker at least 1e15.
inline constexpr double kNotReachedLimit = 1.0e12;
static_assert(kNotReachedEccentricity > kNotReachedLimit && kOutsideTendon > kNotReachedEccentricity);
// The axis angle at the origin before the origin is found (rad).
inline constexpr double kAngleNotFound = -1.0e20;

}  // namespace varl::mechanics
