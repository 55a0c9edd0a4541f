#include "frontend/app/pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "frontend/app/ids.h"
#include "frontend/app/runs.h"
#include "frontend/platform/fonts.h"

namespace varl::app {

namespace {

// The icon theme installed with the system, used where the platform names none.
constexpr const char* kIconTheme = "Tango";

// The desktop's standard icon of a command (the freedesktop icon names); none for the commands
// of the chain.
const char* theme_name(int command) {
    switch (command) {
    case kCmdFileNew: return "document-new";
    case kCmdFileOpen: return "document-open";
    case kCmdFileSave: return "document-save";
    case kCmdFileSaveAs: return "document-save-as";
    case kCmdPrint: return "document-print";
    case kCmdPrintPreview: return "document-print-preview";
    case kCmdEditUndo: return "edit-undo";
    case kCmdEditRedo: return "edit-redo";
    case kCmdEditCut: return "edit-cut";
    case kCmdEditCopy: return "edit-copy";
    case kCmdEditPaste: return "edit-paste";
    case kCmdEditFind: return "edit-find";
    case kCmdEditReplace: return "edit-find-replace";
    case kCmdZoomIn: return "zoom-in";
    case kCmdZoomOut: return "zoom-out";
    case kCmdZoomAll: return "zoom-fit-best";
    case kCmdPrevStage: return "go-previous";
    case kCmdNextStage: return "go-next";
    case kCmdAutoShowStages: return "media-playback-start";
    case kCmdStopAutoShow: return "media-playback-stop";
    case kCmdAbout: return "help-about";
    case kCmdHelp: return "help-contents";
    case kCmdExit: return "application-exit";
    default: return nullptr;
    }
}

// The pictures are drawn on a 16 x 16 grid and scaled to their size.
constexpr qreal kGrid = 16;
const QColor kInk(40, 40, 40), kPaper(255, 255, 255), kFolder(222, 180, 80), kGlass(90, 150, 210);

// A hue per program of the chain, by its place in the launch table; nothing (-1) for others.
int chain_place(int command) {
    const std::vector<LaunchCommand>& runs = launch_commands();
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (runs[i].id == command) return static_cast<int>(i);
    return -1;
}

// The program whose output a report or drawing command shows, as a command of the launch table.
int source_program(int command) {
    switch (command) {
    case kCmdBrowseCheck: case kCmdEditDataFile: return kCmdRunInput;
    case kCmdReportDead: return kCmdRunStatic;
    case kCmdReportLive: return kCmdRunLive;
    case kCmdReportModes: return kCmdRunModes;
    case kCmdReportSeismic: return kCmdRunSeismic;
    case kCmdReportCombination: return kCmdRunCombination;
    case kCmdReportCheck: return kCmdRunHighwayCheck;
    case kCmdReportReinforcement: case kCmdReportElongation: return kCmdRunReinforcement;
    case kCmdShowSketch: return kCmdRunSketch;
    case kCmdShowDeadDiagram: case kCmdShowDeadStress: return kCmdRunDeadDiagram;
    case kCmdShowEnvelope: case kCmdShowStressEnvelope: return kCmdRunEnvelope;
    case kCmdShowQuantity: return kCmdRunQuantity;
    default: return 0;
    }
}

QColor chain_colour(int place) { return QColor::fromHsv((place * 360 / 13 + 200) % 360, 170, 190); }

void page(QPainter& p, const QRectF& r) {
    QPainterPath path;
    const qreal fold = r.width() / 3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void text_lines(QPainter& p, const QRectF& r, int count) {
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + 5.5 + 2.5 * i;
        if (y < r.bottom() - 1) p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

void folder(QPainter& p, bool open) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kFolder.darker(115));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 3, 5, 1.5));
    p.setBrush(kFolder);
    if (open) {
        const QPointF flap[] = {{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}};
        p.drawPolygon(flap, 4);
    } else {
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
    }
}

void magnifier(QPainter& p, QPointF c, qreal r, const char* sign) {
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 0.7 + 4, r * 0.7 + 4));
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(210, 230, 250));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(kInk, 1.2));
    const qreal a = r * 0.55;
    if (sign[0] == '+' || sign[0] == '-') p.drawLine(c - QPointF(a, 0), c + QPointF(a, 0));
    if (sign[0] == '+') p.drawLine(c - QPointF(0, a), c + QPointF(0, a));
}

// A small white sign on a disc at the lower right: "+", "x", a tick ('v'), a square ('s'), a ring
// ('o') or a stroke ('/').
void badge(QPainter& p, const QColor& colour, char sign) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(12, 12);
    switch (sign) {
    case '+': p.drawLine(c - QPointF(2, 0), c + QPointF(2, 0)); p.drawLine(c - QPointF(0, 2), c + QPointF(0, 2)); break;
    case 'x': p.drawLine(c - QPointF(1.6, 1.6), c + QPointF(1.6, 1.6)); p.drawLine(c + QPointF(-1.6, 1.6), c + QPointF(1.6, -1.6)); break;
    case 'v': p.drawLine(c + QPointF(-2, 0), c + QPointF(-0.5, 1.7)); p.drawLine(c + QPointF(-0.5, 1.7), c + QPointF(2, -1.6)); break;
    case 's': p.drawRect(QRectF(c - QPointF(1.7, 1.7), QSizeF(3.4, 3.4))); break;
    case 'o': p.drawEllipse(c, 1.7, 1.7); break;
    case '/': p.drawLine(c + QPointF(-2, 2), c + QPointF(2, -2)); break;
    default: break;
    }
}

// A tile in the program's colour with its place in the chain (1 for the first program).
void numbered_tile(QPainter& p, int place, const QRectF& r) {
    QPainterPath tile;
    tile.addRoundedRect(r, 2.5, 2.5);
    p.fillPath(tile, chain_colour(place));
    QFont f = platform::chrome_font();
    f.setPixelSize(place + 1 >= 10 ? 7 : 9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QString::number(place + 1));
}

void arrow(QPainter& p, QPointF from, QPointF to) {
    p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::max(0.01, std::hypot((to - from).x(), (to - from).y()));
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * 2.5 + n * 2);
    p.drawLine(to, to - d * 2.5 - n * 2);
}

// The picture of a command drawn on the 16-unit grid.
void draw_command(QPainter& p, int command) {
    const int place = chain_place(command);
    if (place >= 0) {
        numbered_tile(p, place, QRectF(0.5, 0.5, 15, 15));
        return;
    }
    if (const int program = source_program(command)) {
        const int from = chain_place(program);
        const bool drawing = command == kCmdShowSketch || command == kCmdShowDeadDiagram || command == kCmdShowDeadStress ||
                             command == kCmdShowEnvelope || command == kCmdShowStressEnvelope || command == kCmdShowQuantity;
        const QRectF sheet(1.5, 0.5, 11, 14);
        page(p, sheet);
        if (drawing) {
            p.setPen(QPen(chain_colour(from), 1.3));
            const bool stress = command == kCmdShowDeadStress || command == kCmdShowStressEnvelope;
            const QPointF curve[] = {{3, 11}, {5, stress ? 5.0 : 7.0}, {7.5, 12}, {10, stress ? 8.0 : 5.0}, {11.5, 9}};
            p.drawPolyline(curve, 5);
        } else {
            text_lines(p, sheet, command == kCmdReportElongation ? 2 : 4);
        }
        // The number of the program that writes it, small, at the lower right.
        numbered_tile(p, from, QRectF(8.5, 8.5, 7, 7));
        if (command == kCmdEditDataFile) badge(p, QColor(60, 60, 60), '/');
        if (command == kCmdBrowseCheck) badge(p, QColor(40, 150, 60), 'v');
        if (command == kCmdShowStressEnvelope || command == kCmdShowEnvelope) {
            p.setPen(QPen(chain_colour(from).darker(140), 1));
            p.drawLine(QPointF(3, 3.5), QPointF(9, 3.5));
        }
        return;
    }
    switch (command) {
    case kCmdFileNew: page(p, QRectF(2.5, 0.5, 11, 15)); break;
    case kCmdFileOpen: folder(p, true); break;
    case kCmdFileSave:
    case kCmdFileSaveAs:
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(70, 100, 160));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.drawRect(QRectF(4, 9.5, 8, 5));
        break;
    case kCmdPrint:
    case kCmdPrintPreview:
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        if (command == kCmdPrintPreview) magnifier(p, QPointF(10, 10), 3, " ");
        break;
    case kCmdEditUndo: arrow(p, QPointF(13, 11), QPointF(3, 6)); break;
    case kCmdEditRedo: arrow(p, QPointF(3, 11), QPointF(13, 6)); break;
    case kCmdEditCut:
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(4, 1), QPointF(10, 11));
        p.drawLine(QPointF(12, 1), QPointF(6, 11));
        p.drawEllipse(QPointF(4.5, 12.5), 2.2, 2.2);
        p.drawEllipse(QPointF(11.5, 12.5), 2.2, 2.2);
        break;
    case kCmdEditCopy:
        page(p, QRectF(1.5, 0.5, 9, 11));
        page(p, QRectF(5.5, 4.5, 9, 11));
        break;
    case kCmdEditPaste:
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(180, 130, 70));
        p.drawRect(QRectF(1.5, 2.5, 11, 13));
        page(p, QRectF(6.5, 5.5, 8, 10));
        break;
    case kCmdEditFind: magnifier(p, QPointF(6.5, 6.5), 4.5, " "); break;
    case kCmdEditReplace:
        magnifier(p, QPointF(6.5, 6.5), 4.5, " ");
        badge(p, QColor(200, 120, 30), '/');
        break;
    case kCmdZoomIn: magnifier(p, QPointF(6.5, 6.5), 4.5, "+"); break;
    case kCmdZoomOut: magnifier(p, QPointF(6.5, 6.5), 4.5, "-"); break;
    case kCmdZoomAll:
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(210, 230, 250));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        arrow(p, QPointF(6, 6), QPointF(3, 3));
        arrow(p, QPointF(10, 10), QPointF(13, 13));
        break;
    case kCmdWindowZoom:
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 9, 9));
        magnifier(p, QPointF(9.5, 9.5), 3, "+");
        break;
    case kCmdZoomPrev:
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.drawRect(QRectF(4.5, 4.5, 10, 10));
        arrow(p, QPointF(9, 9), QPointF(2, 2));
        break;
    case kCmdZoomEdge:
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(QColor(200, 40, 40), 1));
        p.drawRect(QRectF(4.5, 4.5, 7, 7));
        break;
    case kCmdDynamicZoom:
        magnifier(p, QPointF(6.5, 6.5), 4.5, " ");
        arrow(p, QPointF(6.5, 9), QPointF(6.5, 3));
        break;
    case kCmdPan:
        arrow(p, QPointF(8, 8), QPointF(8, 1.5));
        arrow(p, QPointF(8, 8), QPointF(8, 14.5));
        arrow(p, QPointF(8, 8), QPointF(1.5, 8));
        arrow(p, QPointF(8, 8), QPointF(14.5, 8));
        break;
    case kCmdFontScale: {
        QFont f = platform::chrome_font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(QRectF(0, 1, 10, 14), Qt::AlignCenter, QStringLiteral("A"));
        arrow(p, QPointF(13, 12), QPointF(13, 2));
        break;
    }
    case kCmdPrevStage: arrow(p, QPointF(14, 8), QPointF(2, 8)); break;
    case kCmdNextStage: arrow(p, QPointF(2, 8), QPointF(14, 8)); break;
    case kCmdAutoShowStages: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 60));
        const QPointF play[] = {{4, 2}, {13, 8}, {4, 14}};
        p.drawPolygon(play, 3);
        break;
    }
    case kCmdStopAutoShow:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(3, 3, 10, 10));
        break;
    case kCmdNewProject: folder(p, false); badge(p, QColor(40, 150, 60), '+'); break;
    case kCmdOpenProject: folder(p, true); badge(p, QColor(70, 100, 160), 'o'); break;
    case kCmdSaveProject: folder(p, false); badge(p, QColor(70, 100, 160), 's'); break;
    case kCmdCloseProject: folder(p, false); badge(p, QColor(200, 40, 40), 'x'); break;
    case kCmdAddFileToProject: page(p, QRectF(1.5, 0.5, 10, 14)); badge(p, QColor(40, 150, 60), '+'); break;
    case kCmdFindFilesToProject:
        page(p, QRectF(1.5, 0.5, 10, 14));
        magnifier(p, QPointF(9, 9), 3, " ");
        break;
    case kCmdAbout:
    case kCmdHelp: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 100, 160));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        QFont f = platform::chrome_font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, command == kCmdAbout ? QStringLiteral("i") : QStringLiteral("?"));
        break;
    }
    case kCmdExit: arrow(p, QPointF(6, 8), QPointF(15, 8)); folder(p, false); break;
    case kCmdExportDxf:
        page(p, QRectF(2.5, 0.5, 11, 15));
        p.setPen(QPen(QColor(200, 40, 40), 1.2));
        p.drawLine(QPointF(4, 12), QPointF(8, 6));
        p.drawLine(QPointF(8, 6), QPointF(11, 12));
        break;
    default:
        if (command >= kCmdRecentFile1 && command < kCmdRecentFile1 + kRecentEntries) {
            page(p, QRectF(2.5, 0.5, 11, 15));
            numbered_tile(p, command - kCmdRecentFile1, QRectF(8.5, 8.5, 7, 7));
        } else if (command >= kCmdRecentProject1 && command < kCmdRecentProject1 + kRecentEntries) {
            folder(p, false);
            numbered_tile(p, command - kCmdRecentProject1, QRectF(8.5, 8.5, 7, 7));
        }
        break;
    }
}

}  // namespace

void use_icon_theme() {
    // A platform without an icon theme of its own (the offscreen platform, a bare X session)
    // takes the one installed with the system; a desktop keeps the user's, and the installed one
    // stands behind it for the names the user's lacks.
    QStringList paths = QIcon::themeSearchPaths();
    const bool listed = std::any_of(paths.begin(), paths.end(), [](const QString& p) {
        return QFileInfo::exists(p + "/" + kIconTheme + "/index.theme");
    });
    if (!listed) {
        // A platform without a theme of its own looks in no system folder: the data folders'
        // "icons" that hold the theme are added.
        const QString index = QStringLiteral("icons/%1/index.theme").arg(QString::fromLatin1(kIconTheme));
        const QStringList found = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, index);
        if (found.isEmpty()) return;
        for (const QString& f : found) paths << QFileInfo(f).absoluteDir().absolutePath().section('/', 0, -2);
        QIcon::setThemeSearchPaths(paths);
    }
    const QString current = QIcon::themeName();
    if (current.isEmpty() || current == QLatin1String("hicolor")) QIcon::setThemeName(QString::fromLatin1(kIconTheme));
    QIcon::setFallbackThemeName(QString::fromLatin1(kIconTheme));
}

QImage tile_picture(const QString& glyph, int seed, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 5.0, size / 5.0);
    // Hues spread by the golden angle, so neighbouring commands differ.
    p.fillPath(tile, QColor::fromHsv(static_cast<int>((seed * 137u) % 360u), 150, 175));
    QFont f = platform::chrome_font();
    f.setPixelSize(glyph.size() > 1 ? size * 5 / 11 : size * 3 / 4);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return image;
}

QImage command_picture(int command, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kGrid, size / kGrid);
    draw_command(p, command);
    return image;
}

QIcon drawn_icon(int command) {
    QIcon icon;
    for (int size : {kButtonPicture, 2 * kButtonPicture}) icon.addPixmap(QPixmap::fromImage(command_picture(command, size)));
    return icon;
}

QIcon command_icon(int command) {
    const char* name = theme_name(command);
    if (name && QIcon::hasThemeIcon(QString::fromLatin1(name))) return QIcon::fromTheme(QString::fromLatin1(name));
    return drawn_icon(command);
}

bool has_theme_icon(int command) {
    const char* name = theme_name(command);
    return name && QIcon::hasThemeIcon(QString::fromLatin1(name));
}

QIcon application_icon() {
    return QIcon(QPixmap::fromImage(tile_picture(QStringLiteral("桥"), 7, 32)));
}

}  // namespace varl::app
