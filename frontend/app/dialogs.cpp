#include "frontend/app/dialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "common/gbk.h"
#include "frontend/app/pictures.h"
#include "frontend/platform/qt_modal_ui.h"

namespace varl::app {

const char* const kBridgeTypeNames[kBridgeTypeCount] = {"简支梁桥", "混凝土连续梁", "连续刚构桥", "其它结构型式"};

namespace {
constexpr int kTypeLineHeight = 20;
constexpr int kTypePicture = 18;
// The glyphs of the bridge-type pictures.
constexpr const char* kTypeGlyphs[kBridgeTypeCount] = {"简", "连", "刚", "其"};

// 确定 and 取消, accepting and rejecting the dialog.
QDialogButtonBox* ok_cancel_buttons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
}  // namespace

bool QtDialogRunner::Run(QDialog& dialog) {
    if (platform::screenless_platform()) {
        std::fprintf(stderr, "VARLW: no screen: the dialog \"%s\" is cancelled\n",
                     dialog.windowTitle().toUtf8().constData());
        return false;
    }
    return dialog.exec() == QDialog::Accepted;
}

CNewProjectDialog::CNewProjectDialog(platform::ModalUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setWindowTitle(QString::fromUtf8("新建项目"));
    list_ = new QListWidget(this);
    list_->setIconSize(QSize(kTypePicture, kTypePicture));
    for (int i = 0; i < kBridgeTypeCount; ++i) {
        auto* item = new QListWidgetItem(
            QIcon(QPixmap::fromImage(tile_picture(QString::fromUtf8(kTypeGlyphs[i]), 40 + i, kTypePicture))),
            QString::fromUtf8(kBridgeTypeNames[i]), list_);
        item->setSizeHint(QSize(0, kTypeLineHeight));
    }
    list_->setCurrentRow(0);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) type_ = row;
    });
    name_ = new QLineEdit(this);
    location_ = new QLineEdit(this);
    browse_ = new QPushButton(QStringLiteral("..."), this);
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    QDialogButtonBox* buttons = ok_cancel_buttons(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QString::fromUtf8("项目类型"), this), 0, 0, 1, 3);
    grid->addWidget(list_, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QString::fromUtf8("项目名称"), this), 2, 0);
    grid->addWidget(name_, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("位置"), this), 3, 0);
    grid->addWidget(location_, 3, 1);
    grid->addWidget(browse_, 3, 2);
    grid->addWidget(buttons, 4, 0, 1, 3);
}

void CNewProjectDialog::SetLocation(const std::string& folder) { location_->setText(QString::fromStdString(folder)); }
std::string CNewProjectDialog::Location() const { return location_->text().toStdString(); }
void CNewProjectDialog::SetName(const std::string& name) { name_->setText(QString::fromStdString(name)); }
std::string CNewProjectDialog::GetProjectName() const { return name_->text().toStdString(); }
std::string CNewProjectDialog::GetProjectFolder() const { return Location() + "/" + GetProjectName(); }

void CNewProjectDialog::SetType(int entry) {
    if (entry >= 0 && entry < kBridgeTypeCount) list_->setCurrentRow(entry);
}

void CNewProjectDialog::OnBrowse() {
    if (std::optional<std::string> f = ui_.folder(gbk("选择项目位置"), Location())) SetLocation(*f);
}

CNewTypeDialog::CNewTypeDialog(const std::vector<std::string>& kinds, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("新建"));
    list_ = new QListWidget(this);
    for (const std::string& k : kinds) list_->addItem(QString::fromStdString(k));
    list_->setCurrentRow(0);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("新建"), this));
    layout->addWidget(list_);
    layout->addWidget(ok_cancel_buttons(this));
}

int CNewTypeDialog::Chosen() const { return list_->currentRow(); }
void CNewTypeDialog::Choose(int row) { list_->setCurrentRow(row); }

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("关于 VARLW"));
    auto* icon = new QLabel(this);
    icon->setPixmap(application_icon().pixmap(32, 32));
    auto* lines = new QVBoxLayout;
    for (const char* line : {"VARLW 混凝土梁桥分析系统", "本程序按许可协议使用，未经许可不得复制或分发。",
                             "开发：VARL 项目组"})
        lines->addWidget(new QLabel(QString::fromUtf8(line), this));
    auto* ok = new QPushButton(QString::fromUtf8("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addLayout(lines, 0, 1);
    grid->addWidget(ok, 1, 1, Qt::AlignRight);
}

}  // namespace varl::app
