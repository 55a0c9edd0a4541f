// What the modal analysis reads (DynamicsInputFile, StiffnessMatrixFile, the bridge model of
// ModelFile and the section files) and the lumped masses of its vibration element list.
#pragma once

#include <string>
#include <vector>

#include "analysis/files/load_files.h"
#include "analysis/files/stiffness_file.h"
#include "analysis/model/bridge_model.h"
#include "analysis/program/program.h"

namespace varl::dynamics {

// Ends the run (RunStop, exit code 1, no done signal) when DynamicsInputFile `d` (read from `path`)
// asks for no modes, the modal and the seismic analysis alike: "当前题目没要求计算自振特性和地震响应"
// shown at `at`, then what the data say and what to change for a seismic analysis (chapter 10's
// IEARTH = 0: set it to 1 and give chapter 11; NFREQ = 0 in chapter 11: give 1 to 30), the chain to
// be run again from the input check. Returns when modes are asked for.
void require_modes_asked(const files::DynamicsInputFile& d, const std::string& path, const program::StatusPlace& at);

struct ModalInputPaths {
    std::string dynamics, stiffness, model, section_properties, section_geometry;  // file-system paths
};

struct ModalInputs {
    files::DynamicsInputFile dynamics;
    files::StiffnessMatrixFile stiffness;
    model::BridgeModel model;
};

// Reads the three files; every failure is a FileError naming the file, the record and the value.
// DynamicsInputFile must ask for modes (NFREQ > 0).
ModalInputs read_modal_inputs(const ModalInputPaths& paths);

// The mass of every equation of StiffnessMatrixFile (fem::lumped_masses) from the members of the
// vibration element list: element lengths and inclinations on ModelFile's node ordinates (those
// the stiffness was built on), the end angles of StiffnessMatrixFile, the elements, unit weights,
// deck nodes and q2 of DynamicsInputFile, A, Ix, Iy of SectionPropertyFile; g = 9.81 m/s2.
// Throws fem::FemError for a member shorter than 0.001 m.
std::vector<double> modal_masses(const ModalInputs& in);

}  // namespace varl::dynamics
