#include "frontend/framework/printing.h"

#include <QAction>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <cstdio>
#include <utility>

#include "common/gbk.h"
#include "common/path_pth.h"

#include "frontend/platform/painter_dc.h"

namespace varl::framework {

namespace {

// The page loop: `printer` lays the pages out and gives the range, `device` is drawn on (the
// printer itself, or a PDF writer with its layout). False when the device cannot be drawn on or
// its paint engine failed to end the printing.
bool draw_pages(Printable& printable, QPrinter& printer, QPagedPaintDevice& device, int screen_ppi) {
    printable.prepare(printer);
    const int count = printable.page_count();
    if (count <= 0) return true;
    int first = 1, last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    platform::PainterDc dc(device);
    if (!dc.painter().isActive()) return false;
    const double scale = double(printer.resolution()) / (screen_ppi > 0 ? screen_ppi : 96);
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage()) return false;
        // Each page starts afresh: screen-pixel mapping, no origin carried over.
        dc.set_window_origin(0, 0);
        dc.set_view_scale(scale);
        printable.print_page(dc, page);
    }
    return dc.painter().end();
}

}  // namespace

bool print(Printable& printable, QPrinter& printer, int screen_ppi) {
    return draw_pages(printable, printer, printer, screen_ppi);
}

PrintFailure print_guarded(Printable& printable, QPrinter& printer, int screen_ppi) {
    const QString target = printer.outputFileName();
    if (target.isEmpty()) {
        if (!print(printable, printer, screen_ppi) || printer.printerState() == QPrinter::Error)
            return std::string("打印机没有接受打印内容");
        return std::nullopt;
    }
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        if (!draw_pages(printable, printer, writer, screen_ppi)) return std::string("无法绘制打印页面");
    }
    try {
        write_file_atomically(QFile::encodeName(target).toStdString(), pdf.data().toStdString());
    } catch (const FileWriteError& e) {
        return write_failure_reason(e);
    } catch (const std::runtime_error& e) {
        return std::string("无法写入(") + e.what() + ")";
    }
    return std::nullopt;
}

bool print_to_pdf(Printable& printable, const QString& path, int screen_ppi) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return !print_guarded(printable, printer, screen_ppi);
}

bool print_with_dialog(Printable& printable, QPrinter& printer, QWidget* parent, platform::ModalUi& ui,
                       const std::function<bool(QDialog&)>& run, int screen_ppi) {
    QPrintDialog dialog(&printer, parent);
    PrintFileGuard guard(dialog, ui);
    if (!run(dialog)) return false;
    guard.restore(printer);
    const QString target = printer.outputFileName();
    const bool existed = !target.isEmpty() && QFileInfo::exists(target);
    const PrintFailure failure = print_guarded(printable, printer, screen_ppi);
    if (!failure) return true;
    std::string text = "打印失败!\n原因: " + *failure + "\n";
    if (!target.isEmpty())
        text += "文件" + target.toStdString() + (existed ? "保持原样。\n" : "没有建立。\n");
    ui.message_utf8("打印", text, platform::ModalUi::Icon::Error);
    return false;
}

void print_preview(Printable& printable, QPrinter& printer, QWidget* parent, platform::ModalUi& ui,
                   const std::function<bool(QDialog&)>& run, int screen_ppi) {
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* p) { print(printable, *p, screen_ppi); });
    // The print button: the toolkit's handler (a private slot, reached by name) is taken off it.
    for (QAction* action : dialog.findChildren<QAction*>())
        if (QObject::disconnect(action, SIGNAL(triggered(bool)), &dialog, SLOT(_q_print())))
            QObject::connect(action, &QAction::triggered, &dialog, [&] {
                if (print_with_dialog(printable, printer, &dialog, ui, run, screen_ppi)) dialog.accept();
            });
    run(dialog);
}

namespace {

// The title of the question about an existing output file.
constexpr const char* kPrintToFileTitle = "打印到文件";
// The check of the dialog's fields that accepts it (a private slot of the toolkit's dialog,
// reached by name), and the objects of the dialog this guard works with.
constexpr const char* kCheckFieldsSlot = "_q_checkFields";
const QString kFileNameEdit = QStringLiteral("filename");
// The ending of the name the dialog's own check is handed in place of a file to be replaced.
const QString kCheckedEnding = QStringLiteral(".printing");

}  // namespace

PrintFileGuard::PrintFileGuard(QPrintDialog& dialog, platform::ModalUi& ui) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* edit = dialog.findChild<QLineEdit*>(kFileNameEdit);
    if (!buttons || !edit ||
        !QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
        return;  // a dialog of another make: its own check stays
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [this, &dialog, &ui, edit] {
        target_.clear();
        shown_.clear();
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
            // The dialog's own check is handed a name that does not exist (it creates and removes
            // it again), so that it asks nothing; the file chosen is given back afterwards.
            QString shown = file + kCheckedEnding;
            for (int k = 1; QFileInfo::exists(shown); ++k) shown = file + kCheckedEnding + QString::number(k);
            target_ = file;
            shown_ = shown;
            edit->setText(shown);
        }
        QMetaObject::invokeMethod(&dialog, kCheckFieldsSlot, Qt::DirectConnection);
        if (!shown_.isEmpty() && dialog.result() != QDialog::Accepted) {
            edit->setText(target_);
            target_.clear();
            shown_.clear();
        }
    });
}

void PrintFileGuard::restore(QPrinter& printer) {
    if (!shown_.isEmpty() && printer.outputFileName() == shown_) printer.setOutputFileName(target_);
    target_.clear();
    shown_.clear();
}

}  // namespace varl::framework
