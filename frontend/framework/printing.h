// Printing and preview of a view. The printable draws each page in screen pixels through the
// device context; the page loop maps screen pixels to printer pixels by the ratio of the
// printer's resolution to the screen's pixels per inch, so a drawing keeps its size on paper.
#pragma once

#include <QString>
#include <functional>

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

// Prints every page (or the printer's page range); false when the printer cannot be drawn on.
bool print(Printable& printable, QPrinter& printer, int screen_ppi = kScreenPpi);
// Prints to a PDF file; false when the file cannot be written.
bool print_to_pdf(Printable& printable, const QString& path, int screen_ppi = kScreenPpi);
// The preview window over the same page loop; returns when it is closed. `run` shows the window
// modally (exec when unset), so that a host without a person can answer it.
void print_preview(Printable& printable, QWidget* parent, int screen_ppi = kScreenPpi,
                   const std::function<void(QDialog&)>& run = {});

// The print dialog's output file, when it names one that exists, asked about through the
// project's own question (the box log has it, its buttons say what they do, and the default keeps
// the file: the dialog then stays open for another name) in place of the dialog's own box, where
// a typed letter overwrote it. A file the user chose to replace is printed to a new file beside it
// first, which takes its place only once the printing has ended well (finish): a failed print
// leaves the old file as it was. Made before the dialog runs, over its whole life.
class PrintFileGuard {
  public:
    PrintFileGuard(QPrintDialog& dialog, platform::ModalUi& ui);
    // After the printing (`printed`: whether it ended well): the new file takes the old one's
    // place or goes, and the printer names the file the user chose again. False when the file
    // chosen was not written.
    bool finish(QPrinter& printer, bool printed);

  private:
    QString target_, beside_;  // the file chosen and the new file printed to in its place
};

}  // namespace varl::framework
