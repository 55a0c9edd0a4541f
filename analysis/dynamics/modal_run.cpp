#include "analysis/dynamics/modal_run.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/dynamics/modal_inputs.h"
#include "analysis/dynamics/modal_report.h"
#include "analysis/dynamics/seismic_loads.h"
#include "analysis/fem/lanczos.h"
#include "analysis/fem/mechanism.h"
#include "analysis/files/load_files.h"
#include "analysis/files/modal_load_file.h"
#include "analysis/files/model_file.h"
#include "analysis/files/section_files.h"
#include "analysis/files/stiffness_file.h"
#include "analysis/model/fem_tables.h"
#include "analysis/model/model_reading.h"
#include "analysis/program/chain.h"
#include "analysis/program/program.h"
#include "analysis/program/report.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::dynamics {
namespace {

using program::kCellHeight;
using program::kCellWidth;
using program::show_u8;

// Where the program's messages and its progress line go.
constexpr int kMessageX = 20 * kCellWidth, kMessageY = 7 * kCellHeight;
constexpr int kProgressX = 30 * kCellWidth, kProgressY = 6 * kCellHeight;

// DynamicsInputFile first: its absence means that the input check has not run.
constexpr std::array<program::RequiredInput, 1> kDynamicsInput = {{
    {files::kDynamicsInputFileName, "DynamicsInputFile", "请先读入数据和计算恒载内力,然后再计算自振特性"},
}};
// Then, once modes are asked for, the static analysis's stiffness and the model.
constexpr std::array<program::RequiredInput, 5> kModelInputs = {{
    {files::kStiffnessMatrixFileName, "StiffnessMatrixFile", "请先计算恒载内力,然后再计算自振特性"},
    {files::kModelFileName, "ModelFile"},
    {files::kSectionPropertyFileName, "SectionPropertyFile"},
    {files::kSectionGeometryFileName, "SectionGeometryFile"},
    {program::kInputCheckReportName, "InputCheckReport"},
}};

// Ends the run as an error stop (exit code 1): the message (UTF-8 lines) in the window and, when
// the report is open, in the report.
[[noreturn]] void stop(const std::string& message, TextFile* report = nullptr) {
    if (report != nullptr) {
        program::ReportWriter w(*report);
        w.blank();
        std::size_t start = 0;
        while (start <= message.size()) {
            const std::size_t end = message.find('\n', start);
            w.text(message.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        report->flush();
    }
    RunStop s{kErrorExitCode, false, message};
    s.in_report = report != nullptr;
    throw s;
}

// The data checks that need no computation: counts that must agree between the files, and the
// numbers of modes and the soil class the spectrum takes. Each failure names the file, the record
// and the value.
void check_inputs(const files::DynamicsInputFile& d, const std::string& dyn_path, const files::StiffnessMatrixFile& k,
                  const std::string& k_path, const model::BridgeModel& m, const std::string& model_path) {
    const std::string dyn = "DynamicsInputFile " + dyn_path;
    const auto neq = static_cast<int>(k.maxa.size());
    if (d.nfreq < 1 || d.nfreq > kMaxModes) {
        stop(dyn + " record 1: NFREQ = " + std::to_string(d.nfreq) + ", expected 1 to " + std::to_string(kMaxModes));
    }
    // A small structure asked for more modes than it has equations: a data value, told in the
    // data's words.
    if (d.nfreq > neq) {
        stop("错误! 数据第十一章的振型数NFREQ=" + std::to_string(d.nfreq) + "多于结构的方程数" + std::to_string(neq) +
             ", 结构至多有" + std::to_string(neq) + "个振型, 请减小NFREQ");
    }
    if (d.nsoil < kFirstSoilClass || d.nsoil > kLastSoilClass) {
        stop(" ERROR!!! PLEASE CHECK YOUR DATA --Nsoil--!\n" + dyn + " record 2: NSOIL = " + std::to_string(d.nsoil) +
                    ", expected 1 to 4");
    }
    if (static_cast<long>(k.id.size()) != 9L * d.npoin) {
        stop("StiffnessMatrixFile " + k_path + " record 1: ID length = " + std::to_string(k.id.size()) +
                    ", expected 9 NPOIN = " + std::to_string(9L * d.npoin) + " (" + dyn + " record 3)");
    }
    if (d.npoin != m.npoin() || d.nelem != m.nelem()) {
        stop(dyn + " record 3: NELEM = " + std::to_string(d.nelem) + ", NPOIN = " + std::to_string(d.npoin) +
                    "; ModelFile " + model_path + " holds NELEM = " + std::to_string(m.nelem()) +
                    ", NPOIN = " + std::to_string(m.npoin()));
    }
    if (d.nsect > static_cast<int>(m.section_data.size())) {
        stop(dyn + " record 3: NSECT = " + std::to_string(d.nsect) + ", more than the " +
                    std::to_string(m.section_data.size()) + " section types of SectionPropertyFile");
    }
}

// The message of an eigen-solver stop (UTF-8 lines).
std::string eigen_failure_text(const fem::EigenError& e) {
    switch (e.kind()) {
        case fem::EigenFailure::ReducedPivot:
            return " SOME MAIN ELEMENT OF STIFFENESS MATRIX IS ZERO\n OR NEGATIVE,PLEASE CHECK INPUTED DATA";
        case fem::EigenFailure::NoConvergence:
            return "迭代不收敛, 可能数据有问题";
        case fem::EigenFailure::QlNoShift:
            return "迭代不收敛, 可能数据有问题\n(第" + std::to_string(e.detail()) + "次迭代中缩减特征值问题的QL迭代不收敛)";
        case fem::EigenFailure::NotFinite:
            return "迭代不收敛, 可能数据有问题\n(第" + std::to_string(e.detail()) + "步的计算值不是有限数)";
        case fem::EigenFailure::Massless:
            return "振型 " + std::to_string(e.detail()) + " 无质量, 可能数据有问题\n(有质量的自由度少于所求的振型数, 第" +
                   std::to_string(e.detail()) + "阶振型没有质量)";
    }
    return e.what();
}

fem::Skyline skyline_of(const files::StiffnessMatrixFile& k) {
    fem::Skyline s;
    s.neq = static_cast<int>(k.maxa.size());
    s.maxa.assign(1, 0);
    for (std::int32_t a : k.maxa) s.maxa.push_back(a);
    s.k = k.skyline;
    return s;
}

}  // namespace

const ProgramFiles& modal_program_files() {
    return program::chain_files("varl-mod");
}

int run_modal_analysis_module() {
    show_u8("计算结构自振特性", {20 * kCellWidth, 4 * kCellHeight, 9, 15, 2});
    RunContext& ctx = start_run(modal_program_files());
    program::remove_reports(ctx, program::kModeReportName);

    const program::StatusPlace at{kMessageX, kMessageY, 5, 3, 1};
    const std::string dyn_path = program::require_inputs(ctx, kDynamicsInput, at)[0];
    require_modes_asked(files::read_dynamics_file(dyn_path), dyn_path, {kMessageX, kMessageY, 5, 3, 1});
    const std::vector<std::string> paths = program::require_inputs(ctx, kModelInputs, at);
    const std::string &k_path = paths[0], &model_path = paths[1];
    const ModalInputs in = read_modal_inputs({dyn_path, k_path, model_path, paths[2], paths[3]});
    const files::DynamicsInputFile& d = in.dynamics;
    const files::StiffnessMatrixFile& k = in.stiffness;
    const model::BridgeModel& m = in.model;
    check_inputs(d, dyn_path, k, k_path, m, model_path);

    TextFile report(ctx.file(program::kModeReportName), OpenMode::CreateNew);
    RunFiles::finished(report.path());  // the report stays when the run stops
    program::ReportWriter w(report);
    write_source_block(w, program::read_report_source_line(paths[4]));
    report.flush();
    if (d.ld < kLowestIntensity || d.ld > kHighestIntensity) {
        show_u8("错误! 地震烈度大于9度或小于7度", {kMessageX, kMessageY, 6, 3, 1});
        // A data stop: the run-time ends the report with it.
        stop("错误! 地震烈度大于9度或小于7度\nDynamicsInputFile " + dyn_path + " record 2: LD = " +
             std::to_string(d.ld) + ", expected 7 to 9");
    }
    const double kh = horizontal_seismic_coefficient(d.ld);

    // Masses and modes.
    const int p = d.nfreq;
    try {
        const std::vector<double> mass = modal_masses(in);
        fem::Skyline sky = skyline_of(k);
        fem::ModeSearchOptions options;
        options.lanczos.on_pass = [](int pass) {
            show_u8("迭代次数: " + fformat("(I3)", {static_cast<std::int32_t>(pass)}),
                    {kProgressX, kProgressY, 6, 3, 1});
        };
        options.subspace.on_pass = options.lanczos.on_pass;
        fem::EigenSolution modes = fem::natural_modes(sky, mass, p, options);

        std::vector<double> f(static_cast<std::size_t>(p)), period(f.size());
        for (int i = 0; i < p; ++i) {
            f[i] = modes.omega[i] / (2.0 * std::numbers::pi);
            period[i] = 2.0 * std::numbers::pi / modes.omega[i];
        }
        write_frequency_blocks(w, f, modes.omega, period);

        // The seismic loads of the modes.
        normalize_modes(modes.phi);
        std::vector<double> alpha(f.size());
        for (int i = 0; i < p; ++i) alpha[i] = amplification_factor(period[i], d.nsoil) * d.c1 * d.c2 * kh;
        const std::vector<std::array<double, 3>> gamma = participation_factors(mass, modes.phi, k.id);
        write_participation_block(w, gamma);
        files::write_modal_load_file(ctx.file(files::kModalLoadFileName),
                                     {modal_loads(alpha, mass, modes.phi, k.id, gamma, kGravity)});

        // The mode shapes in the members' axes.
        turn_modes_to_member_axes(modes.phi, k.id, d.end_nodes, k.plan_angles, d.active_elements);
        normalize_modes(modes.phi);
        write_mode_shapes(w, modes.phi, f, k.id);
    } catch (const fem::EigenError& e) {
        const std::string text = eigen_failure_text(e);
        show_u8(text.substr(0, text.find('\n')), {kProgressX, kMessageY, 5, 3, 1});
        stop(text, &report);
    } catch (const fem::PivotError& e) {
        // StiffnessMatrixFile is the final structure's stiffness as the static analysis assembled
        // it and then factorised with the same pivot test: a pivot that fails here is the file's
        // damage, not a mechanism (a mechanism stops the static analysis, which then leaves no file).
        stop(fem::damaged_stiffness_text(e, k.id, "StiffnessMatrixFile " + k_path,
                                         "请重新运行" + program::step_text("varl-dd")),
             &report);
    } catch (const fem::FemError& e) {
        stop(e.what(), &report);
    }
    report.close();
    return 0;
}

}  // namespace varl::dynamics
