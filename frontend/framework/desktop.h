// Small desktop services of the views: the clipboard's text in GBK, and cursors made from
// pictures.
#pragma once

#include <QCursor>
#include <QImage>
#include <string>
#include <string_view>

namespace varl::framework {

// Puts GBK text on the clipboard (as Unicode, for other programs).
void set_clipboard_text(std::string_view gbk_text);
// The clipboard's text in GBK; characters GBK cannot hold become '?'.
std::string clipboard_text();

// A cursor from a picture with its hot spot; transparent pixels let the window show through.
QCursor make_cursor(const QImage& picture, int hot_x, int hot_y);

}  // namespace varl::framework
