// The identifiers of VARLW's window: commands (menu items, toolbar buttons, accelerators), the
// menus and toolbars by their resource numbers, the bars and the toolbar lists by their window
// ids; the commands of the edit and drawing views are those the views define. The workspace
// trees, the runs of the analysis programs (runs.cpp) and the result commands (results.cpp)
// register their handlers on these commands.
#pragma once

#include "frontend/scribeview/edit_view.h"
#include "frontend/sketchkit/draw_doc.h"

namespace varl::app {

enum Command : int {
    // 文件
    kCmdFileNew = 57600,
    kCmdFileOpen = 57601,
    kCmdFileClose = 57602,
    kCmdFileSave = 57603,
    kCmdFileSaveAs = 57604,
    kCmdPrintSetup = 57606,
    kCmdPrint = scribeview::kCmdPrint,
    kCmdPrintPreview = scribeview::kCmdPrintPreview,
    kCmdRecentFile1 = 57616,  // .. 57619
    kCmdExit = 57665,
    // 编辑
    kCmdEditCopy = scribeview::kCmdEditCopy,
    kCmdEditCut = scribeview::kCmdEditCut,
    kCmdEditFind = scribeview::kCmdEditFind,
    kCmdEditPaste = scribeview::kCmdEditPaste,
    kCmdEditReplace = scribeview::kCmdEditReplace,
    kCmdEditUndo = scribeview::kCmdEditUndo,
    kCmdEditRedo = scribeview::kCmdEditRedo,
    kCmdEditSelectAll = scribeview::kCmdEditSelectAll,
    kCmdEditFindNext = scribeview::kCmdEditFindNext,
    kCmdNextPane = 57680,
    kCmdPrevPane = 57681,
    // 查看
    kCmdViewToolBar = 59392,
    kCmdViewStatusBar = 59393,
    kCmdViewWorkspace = 32812,
    kCmdViewOutput = 32822,
    // projects
    kCmdNewProject = 32783,
    kCmdOpenProject = 32796,
    kCmdSaveProject = 32797,
    kCmdCloseProject = 32798,
    kCmdRecentProject1 = 32984,  // .. 32987
    kCmdAddFileToProject = 32823,
    kCmdFindFilesToProject = 32824,
    kCmdProjectOptions = 32825,
    kCmdAutoCalculate = 32947,
    // 数据, 结构分析, 组合与验算: the runs of the analysis programs
    kCmdRunInput = 32791,
    kCmdBrowseCheck = 32792,
    kCmdEditDataFile = 32793,
    kCmdRunStatic = 32811,
    kCmdRunLive = 33024,
    kCmdRunModes = 33011,
    kCmdRunSeismic = 33013,
    kCmdRunCombination = 32806,
    kCmdRunRailwayCheck = 32807,
    kCmdRunHighwayCheck = 32808,
    kCmdRunReinforcement = 32809,
    // 计算结果
    kCmdRunSketch = 32813,
    kCmdRunDeadDiagram = 32814,
    kCmdRunEnvelope = 32815,
    kCmdRunQuantity = 32817,
    kCmdShowSketch = 32818,
    kCmdShowDeadDiagram = 32819,
    kCmdShowDeadStress = 33042,
    kCmdShowEnvelope = 32820,
    kCmdShowStressEnvelope = 33043,
    kCmdShowQuantity = 32821,
    kCmdReportDead = 32795,
    kCmdReportLive = 32816,
    kCmdReportCombination = 32800,
    kCmdReportCheck = 32801,
    kCmdReportReinforcement = 32802,
    kCmdReportElongation = 32803,
    kCmdReportModes = 33027,
    kCmdReportSeismic = 33025,
    // drawings
    kCmdAutoShowStages = 33035,
    kCmdPrevStage = 33036,
    kCmdNextStage = 33037,
    kCmdStopAutoShow = 33038,
    kCmdWindowZoom = sketchkit::kCmdWindowZoom,
    kCmdZoomIn = sketchkit::kCmdZoomIn,
    kCmdZoomOut = sketchkit::kCmdZoomOut,
    kCmdZoomAll = sketchkit::kCmdZoomAll,
    kCmdZoomPrev = sketchkit::kCmdZoomPrev,
    kCmdZoomEdge = sketchkit::kCmdZoomEdge,
    kCmdPan = sketchkit::kCmdPan,
    kCmdDynamicZoom = sketchkit::kCmdDynamicZoom,
    kCmdFontScale = sketchkit::kCmdFontScale,
    kCmdExportDxf = sketchkit::kCmdExport,
    // 帮助
    kCmdAbout = 57664,
    kCmdHelp = 57670,
    // The buttons that the drop-down lists take the place of.
    kCmdDataFileList = 32834,
    kCmdChapterList = 32826,
    kCmdFontList = 32994,
};

inline constexpr int kRecentEntries = 4;

// Menus and toolbars by their resource numbers. The document menus are the main menu with the
// commands of a document kind added.
enum Resource : int {
    kResMain = 128,
    kResDraw = 132,
    kResData = 137,
    kResResult = 138,
    kResCheck = 139,
    kResEditBar = 146,
    kResViewBar = 159,
    kResAnalysisBar = 173,
};

// Window ids of the bars and the drop-down lists.
enum BarId : int {
    kBarOutput = 106,
    kBarWorkspace = 107,
    kBarAnalysis = 110,  // a bar id of its own (the main bar keeps the standard toolbar id)
    kBarView = 111,
    kBarEdit = 112,
    kComboDataFiles = 113,
    kComboChapters = 114,
    kComboFonts = 115,
    kBarMain = 59392,
};

}  // namespace varl::app
