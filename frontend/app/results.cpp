#include "frontend/app/results.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "analysis/files/drawing_files.h"
#include "analysis/files/group_drawing_files.h"
#include "analysis/program/report.h"
#include "common/project_path.h"
#include "frontend/app/ids.h"
#include "frontend/app/project/names.h"
#include "frontend/app/trees/workspace_tree.h"
#include "frontend/sketchkit/paths.h"

namespace varl::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaptionFallback = "输出计算结果";
constexpr const char* kColumnNumber = "    编  号";
constexpr const char* kColumnPath = "          文件路径";
constexpr int kNumberWidth = 128, kPathWidth = 256;
// The stage numbers that a name's three digits hold.
constexpr int kHighestStage = 999;

}  // namespace

const std::vector<FixedFileCommand>& fixed_file_commands() {
    using namespace program;
    static const std::vector<FixedFileCommand> table = {
        {kCmdBrowseCheck, kInputCheckReportName},       {kCmdReportCombination, kCombinationReportName},
        {kCmdReportCheck, kSectionCheckReportName},     {kCmdReportReinforcement, kReinforcementReportName},
        {kCmdReportElongation, kTendonReportName},      {kCmdReportLive, kLiveLoadReportName},
        {kCmdReportSeismic, kSeismicReportName},        {kCmdReportModes, kModeReportName},
        {kCmdShowQuantity, files::kQuantityDrawingName}, {kCmdShowStressEnvelope, files::kStressEnvelopeDrawingName},
    };
    return table;
}

const std::vector<CategoryCommand>& category_commands() {
    static const std::vector<CategoryCommand> table = {
        {kCmdReportDead, 0, "恒载计算结果", "需要进行恒载计算!\n"},
        {kCmdShowSketch, 1, "结构简图", "需要进行结构简图计算!\n"},
        {kCmdShowDeadDiagram, 2, "恒载内力图", "需要进行恒载内力图计算!\n"},
        {kCmdShowEnvelope, 2, "内力包络图", "需要进行内力包络图计算!\n"},
        // No program writes a single stress drawing: the stress drawings are listed per stage.
        {kCmdShowDeadStress, 2, "恒载应力图", "需要进行恒载应力图计算!\n"},
    };
    return table;
}

CResultsDialog::CResultsDialog(const WorkspaceTree& tree, const std::string& category, QWidget* parent)
    : QDialog(parent), list_(new QTableWidget(this)), path_(new QLineEdit(this)) {
    setWindowTitle(QString::fromStdString(category.empty() ? kCaptionFallback : category));
    list_->setColumnCount(2);
    list_->setHorizontalHeaderLabels({QString::fromUtf8(kColumnNumber), QString::fromUtf8(kColumnPath)});
    list_->setColumnWidth(0, kNumberWidth);
    list_->setColumnWidth(1, kPathWidth);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->verticalHeader()->hide();
    list_->setShowGrid(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(path_);
    layout->addWidget(buttons);
    resize(645, 400);

    category_ = tree.FindCategory(category);
    if (category_)
        for (const auto& child : category_->children) {
            const int row = list_->rowCount();
            list_->insertRow(row);
            list_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(child->text)));
            paths_.push_back(tree.GetItemFilePath(child.get()));
            list_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(paths_.back())));
        }
    if (!paths_.empty()) {
        list_->selectRow(0);
        path_->setText(QString::fromStdString(paths_[0]));
    }
    connect(list_, &QTableWidget::currentCellChanged, this, [this](int row) { OnRowChanged(row); });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row) { OnDoubleClick(row); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CResultsDialog::IsEmpty() const { return !category_ || category_->children.empty(); }

std::string CResultsDialog::GetSelectedPath() const { return path_->text().toStdString(); }

void CResultsDialog::OnRowChanged(int row) {
    if (row >= 0 && static_cast<std::size_t>(row) < paths_.size())
        path_->setText(QString::fromStdString(paths_[static_cast<std::size_t>(row)]));
}

void CResultsDialog::OnDoubleClick(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= paths_.size()) return;
    OnRowChanged(row);
    accept();
}

std::optional<std::string> NeighbourStageFile(const std::string& path, int step, long stage_count) {
    const sketchkit::StagePath p = sketchkit::SplitStagePath(path);
    if (equal_ignoring_ascii_case(p.extension, kDataFileEnding) || p.stage < 1) return std::nullopt;
    const long stage = static_cast<long>(p.stage) + step;
    if (stage < 1 || stage > stage_count || stage > kHighestStage) return std::nullopt;
    return sketchkit::FindStageFile(p, static_cast<int>(stage));
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    // Links are followed, so a link inside the folder that leads out of it counts as outside.
    std::error_code ec1, ec2;
    const fs::path p = fs::weakly_canonical(fs::path(path), ec1);
    const fs::path f = fs::weakly_canonical(fs::path(folder), ec2);
    if (ec1 || ec2 || !p.is_absolute() || !f.is_absolute()) return false;
    const fs::path rel = p.lexically_relative(f);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace varl::app
