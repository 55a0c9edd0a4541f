/*
 * Describes the application's menu bar, accelerators and toolbars as constant tables. The menu bar
 * is a tree of MenuItem values; each carries a bitmask of the menu sets it belongs to, so one tree
 * serves every kind of document window. Each table is built on the first call into a
 * function-local static and returned by reference, so pointers into it stay valid for the rest of
 * the run. command_text looks up a command's text by walking that tree.
 */
#include "frontend/app/menus.h"

#include "frontend/app/ids.h"

namespace varl::app {

namespace {

// A command entry with no sub-items and the project flag off; the default kSetAll puts it in every
// menu set.
MenuItem C(int id, const char* text, unsigned sets = kSetAll) { return {MenuItem::Command, id, text, sets, {}, false}; }
// A separator has id 0 and empty text; giving it sets lets it disappear together with its
// neighbours, as S(text_sets) does before 查找 in the 编辑 popup.
MenuItem S(unsigned sets = kSetAll) { return {MenuItem::Separator, 0, "", sets, {}, false}; }
// The last flag is set only for the four analysis popups 数据, 结构分析, 组合与验算 and 计算结果.
MenuItem P(const char* text, std::vector<MenuItem> items, unsigned sets = kSetAll, bool project = false) {
    return {MenuItem::Popup, 0, text, sets, std::move(items), project};
}

// A popup's own sets limit everything inside it: 编辑 takes kSetDocuments and 显示 takes kSetDraw,
// whatever their items say. The two recent entries are written out in full, with kinds RecentFiles
// and RecentProjects and the first id of their ranges, because C() only builds Command items.
std::vector<MenuItem> make_menu_bar() {
    // One name for the mask shared by the text-only commands (恢复, 全选, 查找, 查找并替换) and the separator
    // before 查找.
    const unsigned text_sets = kSetText;
    return {
        P("文件(&F)",
          {C(kCmdFileNew, "新建(&N)"), C(kCmdFileOpen, "打开(&O)..."), C(kCmdFileClose, "关闭(&C)", kSetDocuments),
           C(kCmdFileSave, "保存(&S)", kSetDocuments), C(kCmdFileSaveAs, "另存为(&A)...", kSetDocuments),
           C(kCmdExportDxf, "另存为DXF文件(&D)...", kSetDraw), S(), C(kCmdNewProject, "新建项目(&J)..."),
           C(kCmdOpenProject, "打开项目(&R)..."), C(kCmdSaveProject, "储存项目(&E)"),
           C(kCmdCloseProject, "关闭项目(&K)"), S(), C(kCmdPrint, "打印(&P)...", kSetDocuments),
           C(kCmdPrintPreview, "打印预览(&V)", kSetDocuments), C(kCmdPrintSetup, "打印设置(&U)..."), S(),
           {MenuItem::RecentFiles, kCmdRecentFile1, "最近文件...", kSetAll, {}, false},
           {MenuItem::RecentProjects, kCmdRecentProject1, "最近项目...", kSetAll, {}, false}, S(),
           C(kCmdExit, "退出VARL(&X)")}),
        P("编辑(&E)",
          {C(kCmdEditUndo, "撤消(&U)"), C(kCmdEditRedo, "恢复(&R)", text_sets), S(), C(kCmdEditCut, "剪切(&T)"),
           C(kCmdEditCopy, "复制(&C)"), C(kCmdEditPaste, "粘贴(&P)"), C(kCmdEditSelectAll, "全选(&A)", text_sets),
           S(text_sets), C(kCmdEditFind, "查找(&F)...", text_sets),
           C(kCmdEditReplace, "查找并替换(&H)...", text_sets)},
          kSetDocuments),
        P("查看(&V)",
          {C(kCmdViewToolBar, "工具栏(&T)"), C(kCmdViewStatusBar, "状态栏(&S)"), S(),
           C(kCmdViewWorkspace, "Workspace(&W)"), C(kCmdViewOutput, "输出窗口(&O)"), S(kSetDraw | kSetResult),
           C(kCmdPrevStage, "上一施工阶段", kSetDraw | kSetResult),
           C(kCmdNextStage, "下一施工阶段", kSetDraw | kSetResult),
           C(kCmdAutoShowStages, "自动显示各施工阶段图形", kSetDraw),
           C(kCmdStopAutoShow, "停止自动显示各施工阶段图形", kSetDraw)}),
        P("显示(&S)",
          {C(kCmdWindowZoom, "窗口缩放(&W)"), C(kCmdZoomPrev, "前一窗口(&V)"), C(kCmdZoomIn, "放大(&I)"),
           C(kCmdZoomOut, "缩小(&O)"), C(kCmdDynamicZoom, "动态缩放(&D)"), C(kCmdZoomEdge, "显示边界(&B)"),
           C(kCmdZoomAll, "显示全图(&A)"), C(kCmdPan, "窗口平移(&P)")},
          kSetDraw),
        P("项目[&P]",
          {C(kCmdAddFileToProject, "添加文件到项目(&A)..."), C(kCmdFindFilesToProject, "查找文件并添加到项目(&F)"), S(),
           C(kCmdProjectOptions, "选项(&O)...")}),
        P("数据[&D]",
          {C(kCmdRunInput, "数据读入与检查(&I)"), S(), C(kCmdBrowseCheck, "浏览数据检查结果(&B)"),
           C(kCmdEditDataFile, "编辑数据文件(&E)")},
          kSetAll, true),
        P("结构分析[&A]",
          {C(kCmdRunStatic, "恒载内力计算(&D)"), C(kCmdRunLive, "影响面加载(&L)"), S(), C(kCmdRunModes, "结构自振特性计算(&M)"),
           C(kCmdRunSeismic, "地震响应计算(&S)")},
          kSetAll, true),
        P("组合与验算[&C]",
          {C(kCmdRunCombination, "内力组合(&C)"), S(), C(kCmdRunRailwayCheck, "截面验算(按铁路规范)(&R)"),
           C(kCmdRunHighwayCheck, "截面验算(按公路规范)(&H)"), S(), C(kCmdRunReinforcement, "钢筋用量估计(&E)")},
          kSetAll, true),
        P("计算结果[&R]",
          {P("生成图形数据(&G)",
             {C(kCmdRunSketch, "计算结构简图(&S)"), C(kCmdRunDeadDiagram, "计算恒载内力图(&D)"),
              C(kCmdRunEnvelope, "计算包络图(&E)"), S(), C(kCmdRunQuantity, "计算钢筋图(&Q)")}),
           S(),
           P("图形显示(&P)",
             {C(kCmdShowSketch, "显示结构图(&S)"), S(), C(kCmdShowDeadDiagram, "显示恒载内力图(&D)"),
              C(kCmdShowDeadStress, "显示恒载应力图(&T)"), S(), C(kCmdShowEnvelope, "显示包络图(&E)"),
              C(kCmdShowStressEnvelope, "显示恒载应力包络图(&V)"), S(), C(kCmdShowQuantity, "显示钢筋图(&Q)")}),
           P("文本输出(&T)",
             {C(kCmdReportDead, "恒载内力、位移及反力(&D)"), C(kCmdReportLive, "活载内力、位移及反力(&L)"), S(),
              C(kCmdReportCombination, "内力组合结果(&C)"), C(kCmdReportCheck, "截面验算结果(&K)"), S(),
              C(kCmdReportReinforcement, "钢筋用量估计结果(&R)"), C(kCmdReportElongation, "预应力钢筋伸长量(&P)"), S(),
              C(kCmdReportModes, "结构自振特性计算结果(&M)"), C(kCmdReportSeismic, "地震响应计算结果(&S)")})},
          kSetAll, true),
        P("帮助(&H)", {C(kCmdAbout, "关于 VARLW(&A)..."), C(kCmdHelp, "帮助")}),
    };
}

// Depth-first in menu order, so the first matching command wins. Popups and separators never
// match, but their children are still searched. The result is nullptr when the id is not a command
// anywhere in the tree.
const MenuItem* find_command(const std::vector<MenuItem>& items, int id) {
    for (const MenuItem& m : items) {
        if (m.kind == MenuItem::Command && m.id == id) return &m;
        if (const MenuItem* f = find_command(m.items, id)) return f;
    }
    return nullptr;
}

}  // namespace

// Maps a document resource number to its menu set; any other number, including the one used for no
// document, yields kSetMain.
unsigned menu_set_of(int resource) {
    switch (resource) {
    case kResDraw: return kSetDraw;
    case kResData: return kSetData;
    case kResResult: return kSetResult;
    case kResCheck: return kSetCheck;
    default: return kSetMain;
    }
}

// Built once, on the first call, so find_command's pointers into it never dangle.
const std::vector<MenuItem>& menu_bar() {
    static const std::vector<MenuItem> bar = make_menu_bar();
    return bar;
}

// The text comes back with its access key kept, e.g. "新建(&N)". It is empty for an id that is not a
// menu command, such as one bound only to a key in accelerators().
std::string command_text(int id) {
    const MenuItem* m = find_command(menu_bar(), id);
    return m ? m->text : "";
}

// A list of pairs rather than a map keyed by command, because copy, cut and paste each have two
// keys (Ctrl+C and Ctrl+Ins, for example).
const std::vector<Accelerator>& accelerators() {
    static const std::vector<Accelerator> table = {
        {kCmdNextStage, "Ctrl+="},      {kCmdPrevStage, "Ctrl+-"},      {kCmdEditSelectAll, "Ctrl+A"},
        {kCmdEditCopy, "Ctrl+C"},       {kCmdEditCopy, "Ctrl+Ins"},     {kCmdEditCut, "Ctrl+X"},
        {kCmdEditCut, "Shift+Del"},     {kCmdEditPaste, "Ctrl+V"},      {kCmdEditPaste, "Shift+Ins"},
        {kCmdEditUndo, "Ctrl+Z"},       {kCmdEditRedo, "Ctrl+Y"},       {kCmdEditFind, "Ctrl+F"},
        {kCmdEditReplace, "Ctrl+H"},    {kCmdEditFindNext, "F3"},       {kCmdFileNew, "Ctrl+N"},
        {kCmdFileOpen, "Ctrl+O"},       {kCmdPrint, "Ctrl+P"},          {kCmdFileSave, "Ctrl+S"},
        {kCmdNextPane, "F6"},           {kCmdPrevPane, "Shift+F6"},
    };
    return table;
}

// Each spec gives a resource, a bar id, a title and the button commands in order, with 0 entries
// between groups. kCmdDataFileList, kCmdFontList and kCmdChapterList take their places in the same
// order as the buttons.
const std::vector<ToolBarSpec>& tool_bars() {
    static const std::vector<ToolBarSpec> bars = {
        {kResMain, kBarMain, "标准",
         {kCmdFileNew, kCmdFileOpen, kCmdFileSave, 0, kCmdNewProject, kCmdOpenProject, kCmdSaveProject,
          kCmdCloseProject, kCmdDataFileList}},
        {kResViewBar, kBarView, "图形",
         {kCmdFontList, kCmdWindowZoom, kCmdDynamicZoom, kCmdZoomIn, kCmdZoomOut, kCmdZoomPrev, kCmdZoomAll,
          kCmdZoomEdge, kCmdPan, 0, kCmdFontScale, kCmdPrint, kCmdPrintPreview}},
        {kResEditBar, kBarEdit, "编辑",
         {kCmdEditFind, kCmdChapterList, kCmdEditReplace, kCmdEditUndo, kCmdEditRedo, 0, kCmdEditCut, kCmdEditPaste,
          kCmdEditCopy, 0, kCmdPrint, kCmdPrintPreview, kCmdAbout}},
        {kResAnalysisBar, kBarAnalysis, "分析",
         {kCmdAddFileToProject, kCmdFindFilesToProject, 0, kCmdRunInput, kCmdBrowseCheck, kCmdEditDataFile, 0,
          kCmdRunStatic, kCmdRunLive, kCmdRunModes, kCmdRunSeismic, 0, kCmdRunCombination, kCmdRunRailwayCheck,
          kCmdRunHighwayCheck, kCmdRunReinforcement, 0, kCmdRunSketch, kCmdRunDeadDiagram, kCmdRunEnvelope,
          kCmdRunQuantity, 0, kCmdShowSketch, kCmdShowDeadDiagram, kCmdShowEnvelope, kCmdShowQuantity, 0,
          kCmdAutoShowStages, kCmdStopAutoShow, kCmdPrevStage, 0, kCmdNextStage, 0, kCmdReportDead, kCmdReportLive,
          kCmdReportCombination, kCmdReportReinforcement, kCmdReportCheck, kCmdReportElongation, kCmdReportModes,
          kCmdReportSeismic}},
    };
    return bars;
}

// The order here (main, view, analysis, edit) differs from tool_bars() (main, view, edit,
// analysis), so a position in one list does not index the other.
const std::vector<int>& menu_picture_resources() {
    static const std::vector<int> r = {kResMain, kResViewBar, kResAnalysisBar, kResEditBar};
    return r;
}

// Menu commands that have no toolbar button. The recent-project and recent-file ranges are each
// spelled out as base + 0 to base + 3, which assumes four consecutive ids per range.
const std::vector<int>& menu_only_pictures() {
    static const std::vector<int> ids = {kCmdEditFindNext, kCmdExportDxf, kCmdFileSaveAs, kCmdRecentProject1,
                                         kCmdRecentProject1 + 1, kCmdRecentProject1 + 2, kCmdRecentProject1 + 3,
                                         kCmdExit, kCmdHelp, kCmdRecentFile1, kCmdRecentFile1 + 1,
                                         kCmdRecentFile1 + 2, kCmdRecentFile1 + 3};
    return ids;
}

}  // namespace varl::app
