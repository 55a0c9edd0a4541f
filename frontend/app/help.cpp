#include "frontend/app/help.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace varl::app {

namespace {
constexpr int kWidth = 900, kHeight = 700;
}  // namespace

QString heading_anchor(const QString& heading) {
    QString anchor;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == '-' || c == '_')
            anchor += c;
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("VARLW 帮助"));
    setObjectName(QStringLiteral("help-window"));
    browser_ = new QTextBrowser(this);
    // Every link comes to OnLink: none is handed to the desktop.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    notice_ = new QLabel(this);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(browser_, 1);
    layout->addWidget(notice_);
    connect(browser_, &QTextBrowser::anchorClicked, this, &CHelpWindow::OnLink);
    resize(kWidth, kHeight);
}

void CHelpWindow::OnLink(const QUrl& link) {
    // A link within the page shown scrolls it; others are taken relative to the page shown.
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        ScrollToFragment(link);
        return;
    }
    Follow(browser_->source().resolved(link));
}

bool CHelpWindow::Follow(const QUrl& url) {
    if (!url.isLocalFile()) {
        notice_->setText(QStringLiteral("帮助窗口只显示随程序安装的文件, 没有打开 %1").arg(url.toString()));
        return false;
    }
    const QString path = url.toLocalFile();
    if (!QFileInfo(path).isFile()) {
        notice_->setText(QStringLiteral("找不到文件 %1 (它没有随程序安装)").arg(path));
        return false;
    }
    QUrl page = QUrl::fromLocalFile(path);
    const bool markdown = path.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive);
    browser_->setSource(page, markdown ? QTextDocument::MarkdownResource : QTextDocument::HtmlResource);
    notice_->clear();
    if (url.hasFragment()) ScrollToFragment(url);
    return true;
}

void CHelpWindow::ScrollToFragment(const QUrl& url) {
    if (!ScrollToHeading(url.fragment(QUrl::FullyDecoded))) browser_->scrollToAnchor(url.fragment());
}

bool CHelpWindow::ScrollToHeading(const QString& fragment) {
    const QString wanted = fragment.toLower();
    for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() == 0 || heading_anchor(b.text()) != wanted) continue;
        // The heading at the top of the window.
        QTextCursor at(b);
        browser_->setTextCursor(at);
        browser_->verticalScrollBar()->setValue(browser_->verticalScrollBar()->maximum());
        browser_->ensureCursorVisible();
        return true;
    }
    return false;
}

}  // namespace varl::app
