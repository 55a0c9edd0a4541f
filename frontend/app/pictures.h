// The pictures of the commands and the front end's own small pictures. A standard command (new,
// open, save, print, undo, cut, copy, paste, find, the zooms, the stage steps...) shows the
// desktop's icon of its freedesktop name when the icon theme has it, else a picture drawn here;
// each program of the chain has a tile in its own colour with its place in the chain, and the
// reports and drawings a sheet with the tile of the program that writes them. Also drawn: the
// line pictures of the drop-down lists, the bridge types of the new-project dialog and the window
// icon. Each has alpha, so nothing needs a mask.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <vector>


namespace varl::app {

inline constexpr int kButtonPicture = 16;
inline constexpr int kLinePicture = 18;

// A square tile of `size` pixels: a rounded square in a colour chosen by `seed`, the glyph (one or
// two characters) drawn white on it.
QImage tile_picture(const QString& glyph, int seed, int size);

// Makes the icon theme installed with the system the one looked in, where the platform names none
// (and the fallback behind the user's theme otherwise). Nothing when it is not installed.
void use_icon_theme();

// The drawn picture of a command, `size` pixels square (transparent where nothing is drawn).
QImage command_picture(int command, int size);
QIcon drawn_icon(int command);
// The picture of a command's button and menu item: the theme's icon of a standard command when
// the theme has it, else the drawn one.
QIcon command_icon(int command);
bool has_theme_icon(int command);

QIcon application_icon();

}  // namespace varl::app
