#include "frontend/framework/printing.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <cstdio>
#include <utility>

#include "common/gbk.h"

#include "frontend/platform/painter_dc.h"

namespace varl::framework {

bool print(Printable& printable, QPrinter& printer, int screen_ppi) {
    printable.prepare(printer);
    const int count = printable.page_count();
    if (count <= 0) return true;
    int first = 1, last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    platform::PainterDc dc(printer);
    if (!dc.painter().isActive()) return false;
    const double scale = double(printer.resolution()) / (screen_ppi > 0 ? screen_ppi : 96);
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage()) return false;
        // Each page starts afresh: screen-pixel mapping, no origin carried over.
        dc.set_window_origin(0, 0);
        dc.set_view_scale(scale);
        printable.print_page(dc, page);
    }
    return true;
}

bool print_to_pdf(Printable& printable, const QString& path, int screen_ppi) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return print(printable, printer, screen_ppi);
}

void print_preview(Printable& printable, QWidget* parent, int screen_ppi, const std::function<void(QDialog&)>& run) {
    QPrintPreviewDialog dialog(parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* printer) { print(printable, *printer, screen_ppi); });
    if (run)
        run(dialog);
    else
        dialog.exec();
}

namespace {

// The title of the question about an existing output file.
constexpr const char* kPrintToFileTitle = "打印到文件";
// The check of the dialog's fields that accepts it (a private slot of the toolkit's dialog,
// reached by name), and the objects of the dialog this guard works with.
constexpr const char* kCheckFieldsSlot = "_q_checkFields";
const QString kFileNameEdit = QStringLiteral("filename");
// The ending of the new file printed beside a file that is being replaced.
const QString kPrintingEnding = QStringLiteral(".printing");

}  // namespace

PrintFileGuard::PrintFileGuard(QPrintDialog& dialog, platform::ModalUi& ui) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* edit = dialog.findChild<QLineEdit*>(kFileNameEdit);
    if (!buttons || !edit ||
        !QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
        return;  // a dialog of another make: its own check stays
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [this, &dialog, &ui, edit] {
        target_.clear();
        beside_.clear();
        QString file = edit->text();
        // As the dialog takes the name: a relative one in the home folder.
        if (!file.isEmpty() && QDir::isRelativePath(file)) file = QDir::homePath() + QDir::separator() + file;
        const QFileInfo info(file);
        // A file that cannot be written is the dialog's to refuse, with its own warning.
        if (edit->isEnabled() && info.isFile() && info.isWritable()) {
            const std::string path = gbk_or_unchanged(file.toStdString());
            if (!ui.question(gbk(kPrintToFileTitle),
                             gbk_message("文件%s已经存在。\n要用打印的内容替换它吗？(选择“另选文件名”则不改变它)", path),
                             platform::kReplaceFileQuestion, platform::ModalUi::Keeps::No))
                return;  // kept: the dialog stays open for another name
            QString beside = file + kPrintingEnding;
            for (int k = 1; QFileInfo::exists(beside); ++k) beside = file + kPrintingEnding + QString::number(k);
            target_ = file;
            beside_ = beside;
            edit->setText(beside);
        }
        QMetaObject::invokeMethod(&dialog, kCheckFieldsSlot, Qt::DirectConnection);
        if (!beside_.isEmpty() && dialog.result() != QDialog::Accepted) {
            edit->setText(target_);
            target_.clear();
            beside_.clear();
        }
    });
}

bool PrintFileGuard::finish(QPrinter& printer, bool printed) {
    if (beside_.isEmpty()) return printed;
    const QString target = std::exchange(target_, {}), beside = std::exchange(beside_, {});
    printer.setOutputFileName(target);
    if (printed && std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile::remove(beside);
    return false;
}

}  // namespace varl::framework
