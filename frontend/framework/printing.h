// Printing and preview of a view. The printable draws each page in screen pixels through the
// device context; the page loop maps screen pixels to printer pixels by the ratio of the
// printer's resolution to the screen's pixels per inch, so a drawing keeps its size on paper.
#pragma once

#include <QString>

#include "frontend/platform/dc.h"

class QPrinter;
class QWidget;

namespace varl::framework {

class Printable {
  public:
    virtual ~Printable() = default;
    virtual int page_count() = 0;
    // Draws page `page` (from 1) in screen pixels; (0, 0) is the top left of the printable area.
    virtual void print_page(platform::DeviceContext& dc, int page) = 0;
};

// Prints every page (or the printer's page range); false when the printer cannot be drawn on.
bool print(Printable& printable, QPrinter& printer, int screen_ppi = 96);
// Prints to a PDF file; false when the file cannot be written.
bool print_to_pdf(Printable& printable, const QString& path, int screen_ppi = 96);
// The preview window over the same page loop; returns when it is closed.
void print_preview(Printable& printable, QWidget* parent, int screen_ppi = 96);

}  // namespace varl::framework
