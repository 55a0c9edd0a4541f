#include "frontend/scribeview/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/gbk.h"

namespace varl::scribeview {

namespace {
QString from_gbk(const std::string& s) { return QString::fromStdString(try_gbk_to_utf8(s).value_or(std::string())); }
std::string to_gbk(const QString& s) { return try_utf8_to_gbk(s.toStdString()).value_or(std::string()); }
}  // namespace

CFindReplaceDialog::CFindReplaceDialog(bool findOnly, const std::string& findWhat,
                                       std::function<void(const FindRequest&)> notify, QWidget* parent)
    : QDialog(parent), notify_(std::move(notify)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(findOnly ? QStringLiteral("查找") : QStringLiteral("替换"));
    auto* grid = new QGridLayout;
    find_ = new QLineEdit(from_gbk(findWhat));
    // The text it opens with is selected, so that what the user types replaces it.
    find_->selectAll();
    grid->addWidget(new QLabel(QStringLiteral("查找内容:")), 0, 0);
    grid->addWidget(find_, 0, 1);
    if (!findOnly) {
        replace_ = new QLineEdit;
        grid->addWidget(new QLabel(QStringLiteral("替换为:")), 1, 0);
        grid->addWidget(replace_, 1, 1);
    }
    matchCase_ = new QCheckBox(QStringLiteral("区分大小写"));
    wholeWord_ = new QCheckBox(QStringLiteral("全字匹配"));
    auto* direction = new QGroupBox(QStringLiteral("方向"));
    up_ = new QRadioButton(QStringLiteral("向上"));
    down_ = new QRadioButton(QStringLiteral("向下"));
    down_->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(up_);
    dirLayout->addWidget(down_);
    auto* options = new QHBoxLayout;
    options->addWidget(wholeWord_);
    options->addWidget(matchCase_);
    options->addWidget(direction);

    auto* buttons = new QVBoxLayout;
    findNext_ = new QPushButton(QStringLiteral("查找下一个"));
    findNext_->setDefault(true);
    buttons->addWidget(findNext_);
    connect(findNext_, &QPushButton::clicked, this, [this] { Send(FindRequest::FindNext); });
    if (!findOnly) {
        replaceOne_ = new QPushButton(QStringLiteral("替换"));
        replaceAll_ = new QPushButton(QStringLiteral("全部替换"));
        buttons->addWidget(replaceOne_);
        buttons->addWidget(replaceAll_);
        connect(replaceOne_, &QPushButton::clicked, this, [this] { Send(FindRequest::Replace); });
        connect(replaceAll_, &QPushButton::clicked, this, [this] { Send(FindRequest::ReplaceAll); });
    }
    auto* close = new QPushButton(QStringLiteral("取消"));
    buttons->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(options);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left);
    all->addLayout(buttons);
}

void CFindReplaceDialog::Send(unsigned action) {
    FindRequest r;
    auto flag = [](bool on, FindRequest::Flag f) { return on ? static_cast<unsigned>(f) : 0u; };
    r.flags = action | flag(down_->isChecked(), FindRequest::Down) |
              flag(matchCase_->isChecked(), FindRequest::MatchCase) |
              flag(wholeWord_->isChecked(), FindRequest::WholeWord);
    r.find = to_gbk(find_->text());
    if (replace_) r.replace = to_gbk(replace_->text());
    if (notify_) notify_(r);
}

void CFindReplaceDialog::done(int r) {
    FindRequest closing;
    closing.flags = FindRequest::Closing;
    if (notify_) notify_(closing);
    QDialog::done(r);
}

}  // namespace varl::scribeview
