#include "analysis/program/chain.h"

#include <array>
#include <stdexcept>
#include <string>

#include "analysis/fem/element_files.h"
#include "analysis/files/check_figure_file.h"
#include "analysis/files/check_files.h"
#include "analysis/files/combination_files.h"
#include "analysis/files/data_lines.h"
#include "analysis/files/drawing_files.h"
#include "analysis/files/estimate_files.h"
#include "analysis/files/group_drawing_files.h"
#include "analysis/files/influence_files.h"
#include "analysis/files/live_files.h"
#include "analysis/files/load_files.h"
#include "analysis/files/modal_load_file.h"
#include "analysis/files/model_file.h"
#include "analysis/files/scratch_files.h"
#include "analysis/files/section_files.h"
#include "analysis/files/seismic_files.h"
#include "analysis/files/stage_files.h"
#include "analysis/files/stiffness_file.h"
#include "analysis/program/report.h"
#include "common/checked_data.h"

namespace varl::program {
namespace {

using namespace varl::files;
using std::string_view;

// varl-in, the input check.
constexpr string_view kInputTemp[] = {
    kCleanInputCopyName,      kModelFileName,           kLiveLoadInputFileName,       kSectionGeometryFileName,
    kSectionPropertyFileName, kSketchDataFileName,      kDiagramModelFileName,        kDiagramElementListFileName,
    kSectionFigureFileName,   kStageListScratchName,    kDynamicsInputFileName,       kCheckInputFileName,
    kEstimateInputFileName,   kCheckPointGeometryFileName, kCheckStageListFileName, kDataLinesFileName,
};
constexpr string_view kInputReports[] = {kInputCheckReportName};

// varl-dd, the staged static analysis.
constexpr string_view kStaticTemp[] = {
    fem::kElementBlockFileName,     fem::kElementMatrixFileName,        kLoadCaseScratchName,
    kTendonStressScratchName,       kPrestressLossScratchName,          kStageForceFileName,
    kStageForceAuxFileName,         kStageFigureFileName,               kCheckSectionFileName,
    kCheckSectionPrestressFileName, kCheckSectionTendonFileName,        kCheckSectionStageFileName,
    kStiffnessMatrixFileName,       kInfluenceForcesFileName,           kInfluenceDistortionsFileName,
    kInfluenceDisplacementsFileName, kInfluenceReactionsFileName,
};
constexpr string_view kStaticReports[] = {kTendonReportName, kStageReportPattern};
constexpr string_view kStaticReads[] = {kModelFileName,        kSectionPropertyFileName, kSectionGeometryFileName,
                                        kInputCheckReportName, kLiveLoadInputFileName,   kCheckInputFileName,
                                        kCheckStageListFileName};

// varl-liv, the live loading.
constexpr string_view kLiveTemp[] = {kLiveForceExtremesFileName, kLiveDistortionFileName};
constexpr string_view kLiveReports[] = {kLiveLoadReportName};
constexpr string_view kLiveReads[] = {kLiveLoadInputFileName,          kStageForceFileName,
                                      kInfluenceForcesFileName,        kInfluenceDisplacementsFileName,
                                      kInfluenceReactionsFileName,     kInfluenceDistortionsFileName};

// varl-mod, the modal analysis.
constexpr string_view kModalTemp[] = {kModalLoadFileName};
constexpr string_view kModalReports[] = {kModeReportName};
constexpr string_view kModalReads[] = {kDynamicsInputFileName,   kStiffnessMatrixFileName, kModelFileName,
                                       kSectionPropertyFileName, kSectionGeometryFileName, kInputCheckReportName};

// varl-et, the seismic response.
constexpr string_view kSeismicTemp[] = {kSeismicForceFileName};
constexpr string_view kSeismicReports[] = {kSeismicReportName};
constexpr string_view kSeismicReads[] = {
    kModelFileName,          kSectionPropertyFileName, kSectionGeometryFileName, fem::kElementBlockFileName,
    kModalLoadFileName,      fem::kElementMatrixFileName, kInputCheckReportName, kDynamicsInputFileName,
    kStiffnessMatrixFileName,
};

// varl-cmb, the load combination.
constexpr string_view kCombinationTemp[] = {kCombinedForceFigureFileName, kCheckForceFileName,
                                            kCheckSectionWorkFileName};
constexpr string_view kCombinationReports[] = {kCombinationReportName};
constexpr string_view kCombinationReads[] = {
    kCheckInputFileName,      kStageForceFileName,      kStageForceAuxFileName, kLiveLoadInputFileName,
    kInputCheckReportName,    kModelFileName,           kSectionGeometryFileName, kSectionPropertyFileName,
    kCheckSectionFileName,    kSeismicForceFileName,    kLiveForceExtremesFileName, kLiveDistortionFileName,
};

// VARL-HK, the section checks of the highway codes; its service stage reads varl-dd's
// CheckSectionPrestressFile and CheckSectionTendonFile and varl-cmb's CheckSectionFile part and
// CheckForceFile, and the family of the combinations from the head of CombinedForceFigureFile.
constexpr string_view kHighwayCheckTemp[] = {kCheckFigureFileName};
constexpr string_view kHighwayCheckReports[] = {kSectionCheckReportName};
constexpr string_view kHighwayCheckReads[] = {kCheckInputFileName,   kCheckPointGeometryFileName,
                                              kCheckSectionStageFileName, kInputCheckReportName,
                                              kModelFileName,        kCheckStageListFileName,
                                              kCheckSectionFileName, kCheckSectionPrestressFileName,
                                              kCheckSectionTendonFileName, kCheckForceFileName,
                                              kCombinedForceFigureFileName};

// varl-rk, the section checks of the railway code: VARL-HK's inputs and report, no TEMP file.
constexpr std::span<const string_view> kRailwayCheckTemp{};

// varl-df, the dead-load drawings.
constexpr string_view kDeadLoadTemp[] = {kDeadLoadNameListName, kDrawingScratchName};
constexpr string_view kDeadLoadDrawings[] = {kDisplacementDrawingPattern, kForceDrawingPattern,
                                             kStressDrawingPattern, kForceEnvelopeDrawingName,
                                             kStressEnvelopeDrawingName};
constexpr string_view kDeadLoadReads[] = {kDiagramElementListFileName, kDiagramModelFileName, kStageFigureFileName};

// varl-sf, the structure sketch per stage.
constexpr string_view kSketchTemp[] = {kSketchNameListName, kSketchScratchName};
constexpr string_view kSketchDrawings[] = {kSketchDrawingPattern};
constexpr string_view kSketchReads[] = {kSketchDataFileName, kDiagramModelFileName};

// varl-ps, the reinforcement estimate.
constexpr string_view kEstimateTemp[] = {kReinforcementFigureFileName};
constexpr string_view kEstimateReports[] = {kReinforcementReportName};
constexpr string_view kEstimateReads[] = {kCheckInputFileName, kStageForceFileName, kEstimateInputFileName,
                                          kInputCheckReportName, kCombinedForceFigureFileName};

// varl-ef, the envelope drawings of the load combinations.
constexpr string_view kEnvelopeTemp[] = {kEnvelopeNameListName, kEnvelopeDrawingScratchName};
constexpr string_view kEnvelopeDrawings[] = {kEnvelopeDrawingPattern};
constexpr string_view kEnvelopeReads[] = {kStageForceFileName, kCombinedForceFigureFileName};

// varl-pf, the drawing of the estimated quantities.
constexpr string_view kQuantityTemp[] = {kQuantityNameListName, kQuantityDrawingScratchName};
constexpr string_view kQuantityDrawings[] = {kQuantityDrawingName};
constexpr string_view kQuantityReads[] = {kCheckInputFileName, kStageForceFileName,
                                          kReinforcementFigureFileName};

// One line per program: name, TEMP files, reports and drawings, files of earlier programs read,
// the step's name in the front end's menu.
constexpr ChainProgram kChain[] = {
    {kInputCheckProgram, kInputTemp, kInputReports, {}, kInputCheckStep, true},
    {"varl-dd", kStaticTemp, kStaticReports, kStaticReads, "恒载内力计算"},
    {"varl-liv", kLiveTemp, kLiveReports, kLiveReads, "影响面加载"},
    {"varl-mod", kModalTemp, kModalReports, kModalReads, "结构自振特性计算"},
    {"varl-et", kSeismicTemp, kSeismicReports, kSeismicReads, "地震响应计算"},
    {"varl-cmb", kCombinationTemp, kCombinationReports, kCombinationReads, "内力组合"},
    {"VARL-HK", kHighwayCheckTemp, kHighwayCheckReports, kHighwayCheckReads, "截面验算(按公路规范)"},
    {"varl-rk", kRailwayCheckTemp, kHighwayCheckReports, kHighwayCheckReads, "截面验算(按铁路规范)"},
    {"varl-df", kDeadLoadTemp, kDeadLoadDrawings, kDeadLoadReads, "计算恒载内力图"},
    {"varl-sf", kSketchTemp, kSketchDrawings, kSketchReads, "计算结构简图"},
    {"varl-ps", kEstimateTemp, kEstimateReports, kEstimateReads, "钢筋用量估计"},
    {"varl-ef", kEnvelopeTemp, kEnvelopeDrawings, kEnvelopeReads, "计算包络图"},
    {"varl-pf", kQuantityTemp, kQuantityDrawings, kQuantityReads, "计算钢筋图"},
};

}  // namespace

ChainTable chain_table() {
    return kChain;
}

const ProgramFiles& chain_files(std::string_view program) {
    static const auto files = [] {
        std::array<ProgramFiles, std::size(kChain)> f;
        for (std::size_t k = 0; k < f.size(); ++k)
            f[k] = ProgramFiles{kChain[k].program, kChain[k].temp, kChain[k].reports, kChain};
        return f;
    }();
    for (const ProgramFiles& f : files)
        if (f.program == program) return f;
    throw std::logic_error("the program " + std::string(program) + " is not in the chain's table (program/chain.cpp)");
}

}  // namespace varl::program
