// The fonts of the system. One alias table maps the face names that data, dialogs and drawing code
// use to the font files installed with the system (Debian packages), and the fonts are loaded from
// those files by path, so that what is drawn never depends on which font fontconfig would choose:
//
//   face                       family                  file (under /usr/share/fonts/truetype/)
//   宋体 (and any other face     AR PL SungtiL GB        arphic-gbsn00lp/gbsn00lp.ttf
//   with the GB2312 charset)
//   仿宋体, 仿宋_GB2312           AR PL KaitiM GB         arphic-gkai00mp/gkai00mp.ttf
//   Arial, Helvetica, and any    Liberation Sans         liberation2/LiberationSans-*.ttf
//   other Latin face
//   Times New Roman, Times       Liberation Serif        liberation2/LiberationSerif-*.ttf
//   Courier New, Courier         Liberation Mono         liberation2/LiberationMono-*.ttf
//   (the editor's ASCII)         Hack                    hack/Hack-*.ttf
//   (GBK beyond GB2312, and      WenQuanYi Micro Hei     wqy/wqy-microhei.ttc
//   the window chrome)
//
// "Any other face" is one that names no family of the font database: a family of the database
// (one of these or another the system holds) is drawn in itself.
//
// The two Chinese faces hold GB2312 only; a character of GBK beyond it is drawn in WenQuanYi Micro
// Hei, a sans-serif face that holds all of GBK, rather than left blank.
//
// At 18 pixels 宋体 has Latin characters 9 pixels wide, Chinese characters 18 pixels wide and
// ascent + descent = 18: the 9 x 18 cell of the editor. The editor's face (kEditorFace) keeps that
// cell but draws ASCII in Hack, a monospaced face whose 1, l and I and whose 0 and O differ.
#pragma once

#include <QFont>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/platform/dc.h"

namespace varl::platform {

// The face name (GBK and UTF-8 alike) of the editor's cell font.
inline constexpr const char* kEditorFace = "Editor Cells";

// The character set of GB2312, which the Chinese faces carry.
inline constexpr int kGb2312Charset = 134;

// The family a face name (GBK) stands for: the family of the table for a face of the table (so
// that 宋体 or Arial is drawn as it always was, whatever the system holds); else the family of the
// font database of that name (ASCII letter case aside), as the database spells it; else
// `charset` decides (134, GB2312: the Chinese face; anything else: Liberation Sans). Without a
// QGuiApplication the font database is not asked.
std::string font_family(std::string_view gbk_face, int charset);

// The faces of the table that drawings and data name (UTF-8), the editor's own face left out.
std::vector<std::string> alias_faces();

// The character set of a family of the font database: 134 (GB2312) for a family that holds
// Simplified Chinese, 0 otherwise.
int family_charset(const QString& family);

// The name under which the font list shows a family (UTF-8): of the names the face's file gives
// it (fontconfig) that the font database lists, the one in the locale's language and region, else
// in its language, else in English, else the family as given. In a Chinese locale "AR PL KaitiM GB"
// is shown as 文鼎ＰＬ简中楷.
std::string shown_family(const std::string& family);

// The families a drawing's texts can be given by name (UTF-8, in the database's order, each face
// once: a family of several foundries by its name alone, a face of several names by shown_family):
// every public family of the font database
// (the files of the table among them) that writes text (Simplified Chinese, or Latin with Greek or
// Cyrillic and no symbol set: no symbol, dingbat or math face) whose name is GBK of at most
// `max_gbk_bytes` bytes and stands for itself (font_family). A family named as a face of the
// table (Arial where it is installed) is left out, as that name stands for the table's family.
std::vector<std::string> drawing_families(std::size_t max_gbk_bytes);

// The font file by which CAD programs know the face a family stands for, for the text style of a
// drawing written in their formats: the Hei face as Microsoft YaHei ("msyh.ttc"), the Song and Kai
// faces as Song ("simsun.ttc": no Kai file is one CAD programs are sure to find), Arial, Times New
// Roman and Courier New for the three Latin ones; for another family of the font database that
// holds Simplified Chinese the Hei file when its name says Hei (黑), else the Song file; Arial for
// one that holds none. A DXF style naming the Linux
// file of our face would be drawn by a CAD program in a font of its own choice, Chinese as boxes.
std::string cad_font_file(const std::string& family);

// The font files of the table, as full paths.
std::vector<std::string> font_files();

// Loads every file of the table into the application's font database (once; needs a
// QGuiApplication). Returns the files that could not be loaded (empty when all were).
std::vector<std::string> load_fonts();

// The QFont for a device-context font: pixel size chosen so that ascent + descent is the height,
// stretched so that the average character is `width` pixels wide (0: not stretched), weight,
// aliased (no anti-aliasing); a Chinese face takes what it lacks of GBK from the GBK face only.
QFont qfont_for(const Font& f);

// A font whose characters lie on a grid of cells, as the editor's: each ASCII character one cell
// wide, drawn in the monospaced Latin face, every other character two cells wide, drawn in the
// Chinese face; the cell is half the Chinese face's character width, its height the font's.
struct CellFont {
    QFont latin;
    QFont chinese;
    int cell = 0;
};
// The cell font of a face drawn on cells (kEditorFace), else nothing.
std::optional<CellFont> cell_font_for(const Font& f);

// The face of the window chrome (menus, dialogs, bars): Liberation Sans for Latin, WenQuanYi Micro
// Hei for Chinese, at the application's size.
QFont chrome_font();

}  // namespace varl::platform
