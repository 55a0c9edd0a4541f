// Printing and preview of a view. The printable draws each page in screen pixels through the
// device context; the page loop maps screen pixels to printer pixels by the ratio of the
// printer's resolution to the screen's pixels per inch, so a drawing keeps its size on paper.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "frontend/platform/dc.h"
#include "frontend/platform/modal_ui.h"

class QDialog;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace varl::framework {

// The screen's pixels per inch that the pages are drawn in unless a printable says otherwise.
inline constexpr int kScreenPpi = 96;

class Printable {
  public:
    virtual ~Printable() = default;
    // Lays the pages out for `printer` (its page size and resolution); called before page_count.
    virtual void prepare(QPrinter& /*printer*/) {}
    virtual int page_count() = 0;
    // Draws page `page` (from 1) in screen pixels; (0, 0) is the top left of the printable area.
    virtual void print_page(platform::DeviceContext& dc, int page) = 0;
};

// Prints every page (or the printer's page range) on `printer`; false when the printer cannot be
// drawn on.
bool print(Printable& printable, QPrinter& printer, int screen_ppi = kScreenPpi);

// What a print came to: nothing when it ended well, else why not (UTF-8, Chinese), for the
// message "打印失败".
using PrintFailure = std::optional<std::string>;

// The one routine every print goes through (the print command, the preview's print button, a
// print to a PDF file): to the printer as `printer` is set up, or, when it names an output file,
// to a PDF drawn in memory with the printer's page layout and resolution and then written as a
// whole new file that takes the file's place only once every write, the flush to disk and the
// close ended well (write_file_atomically): a failed print (the paint engine's failure, a full
// disk) leaves the old file as it was and no new or empty one.
PrintFailure print_guarded(Printable& printable, QPrinter& printer, int screen_ppi = kScreenPpi);
// Prints to a PDF file through print_guarded; false when the file could not be written.
bool print_to_pdf(Printable& printable, const QString& path, int screen_ppi = kScreenPpi);

// The print dialog over `printer` (shown by `run`, true when accepted) with the project's own
// question before an existing output file is replaced (PrintFileGuard), then print_guarded; a
// failure is said through `ui` as "打印失败" with its reason. True when printed.
bool print_with_dialog(Printable& printable, QPrinter& printer, QWidget* parent, platform::ModalUi& ui,
                       const std::function<bool(QDialog&)>& run, int screen_ppi = kScreenPpi);

// The preview window over the same page loop and `printer`; returns when it is closed. `run`
// shows the window modally and the print dialog its print button opens, so that a host without a
// person can answer them; that button prints through print_with_dialog (the toolkit's own print,
// which asks its own overwrite question and writes the file in place, is not used).
void print_preview(Printable& printable, QPrinter& printer, QWidget* parent, platform::ModalUi& ui,
                   const std::function<bool(QDialog&)>& run, int screen_ppi = kScreenPpi);

// The print dialog's output file, when it names one that exists, asked about through the
// project's own question (the box log has it, its buttons say what they do, and the default keeps
// the file: the dialog then stays open for another name) in place of the dialog's own box, where
// a typed letter overwrote it. Made before the dialog runs, over its whole life.
class PrintFileGuard {
  public:
    PrintFileGuard(QPrintDialog& dialog, platform::ModalUi& ui);
    // After the dialog was accepted: the printer names the file the user chose to replace again
    // (the dialog was handed another name, so that its own question stays unasked).
    void restore(QPrinter& printer);

  private:
    QString target_, shown_;  // the file chosen and the name the dialog was handed in its place
};

}  // namespace varl::framework
