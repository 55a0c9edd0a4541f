/*
 * Builds the Qt windows of the drawing document. The font-scale dialog copies the entity list's
 * four scales on construction, lets the table choose a row and the combo set that row's per-cent
 * value, and writes all four back only in accept, so cancelling changes nothing. QtExportRunner
 * runs a save dialog for a CFileExportDialog, keeping the name's extension in step with the chosen
 * type and asking its own replace question in a loop. CCommandView paints a banner and the edit
 * line and feeds typed text, converted to GBK, into CEditLine.
 */
#include "frontend/sketchkit/dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <cstdio>

#include "common/gbk.h"
#include "frontend/platform/qt_modal_ui.h"

namespace varl::sketchkit {

namespace {

// If the GBK text cannot be converted to UTF-8, its bytes are passed on unchanged.
QString Q(const std::string& gbk_text) { return QString::fromStdString(try_gbk_to_utf8(gbk_text).value_or(gbk_text)); }

QString Percent(int v) {
    char buf[16];
    // Three places, right-aligned: 50 gives " 50%", 100 gives "100%".
    std::snprintf(buf, sizeof buf, "%3d%%", v);
    return QString::fromLatin1(buf);
}

// The pictures of the four kinds of text (18 x 18 each): a character, an integer, a real and a
// circled label.
QIcon KindIcon(int row) {
    QPixmap pm(18, 18);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::darkBlue);
    QFont f = p.font();
    // The real's "1.5" is drawn 9 pixels high, the other kinds 12.
    f.setPixelSize(row == 2 ? 9 : 12);
    p.setFont(f);
    // The row indexes this array directly, so only rows 0 to 3 are valid.
    const QString text[] = {QStringLiteral("文"), QStringLiteral("12"), QStringLiteral("1.5"), QStringLiteral("1")};
    if (row == 3) p.drawEllipse(2, 2, 13, 13);
    p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, text[row]);
    p.end();
    return QIcon(pm);
}

}  // namespace

CFontScaleDialog::CFontScaleDialog(shapekit::CShapeManager& shapes, QWidget* parent)
    : QDialog(parent), m_shapes(shapes) {
    setWindowTitle(QStringLiteral("字体比例"));
    std::uint32_t t, n, r, l;
    // The entity list hands out four unsigned values, which are kept as int to match the combo's
    // item data.
    shapes.GetFontScale(t, n, r, l);
    m_nScale = {static_cast<int>(t), static_cast<int>(n), static_cast<int>(r), static_cast<int>(l)};

    auto* layout = new QVBoxLayout(this);
    m_combo = new QComboBox(this);
    // Each entry shows the per cent padded to five characters and carries the plain number as item
    // data, which ShowRowScale searches with findData.
    for (int s : kScales) m_combo->addItem(Percent(s).rightJustified(5), s);
    layout->addWidget(m_combo);
    m_list = new QTableWidget(4, 2, this);
    m_list->setHorizontalHeaderLabels({QStringLiteral("字符类型"), QStringLiteral("显示比例")});
    m_list->setColumnWidth(0, 96);
    m_list->setColumnWidth(1, 128);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QString names[] = {QStringLiteral(" 文字"), QStringLiteral(" 整数"), QStringLiteral(" 实数"),
                             QStringLiteral(" 标签")};
    for (int row = 0; row < 4; ++row) {
        m_list->setItem(row, 0, new QTableWidgetItem(KindIcon(row), names[row]));
        m_list->setItem(row, 1, new QTableWidgetItem(Percent(m_nScale[static_cast<std::size_t>(row)])));
    }
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A cleared selection gives row -1 and reselecting the same row is ignored.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 0 && row != m_nCurRow) SelectRow(row);
    });
    // activated is emitted only for a choice made by the user, so the setCurrentIndex calls in
    // ShowRowScale do not loop back into ChooseScale.
    connect(m_combo, &QComboBox::activated, this, [this](int index) { ChooseScale(index); });
    // The combo opens on row 0's scale, matching the starting m_nCurRow.
    ShowRowScale(0);
}

void CFontScaleDialog::ShowRowScale(int row) {
    // A scale that is not in the list leaves the list box without a selection.
    m_combo->setCurrentIndex(m_combo->findData(m_nScale[static_cast<std::size_t>(row)]));
}

void CFontScaleDialog::SelectRow(int row) {
    // Rows outside 0 to 3 are ignored and the current row stays.
    if (row < 0 || row > 3) return;
    m_nCurRow = row;
    ShowRowScale(row);
}

void CFontScaleDialog::ChooseScale(int combo_index) {
    if (combo_index < 0 || combo_index >= m_combo->count()) return;
    // The combo is set here too, so a direct call shows the same choice as a click.
    m_combo->setCurrentIndex(combo_index);
    const int s = m_combo->itemData(combo_index).toInt();
    // The value is stored for the current row and shown in the table's second column.
    m_nScale[static_cast<std::size_t>(m_nCurRow)] = s;
    m_list->item(m_nCurRow, 1)->setText(Percent(s));
}

void CFontScaleDialog::accept() {
    // All four scales go back together, including rows that were not changed.
    m_shapes.SetFontScale(static_cast<std::uint32_t>(m_nScale[0]), static_cast<std::uint32_t>(m_nScale[1]),
                          static_cast<std::uint32_t>(m_nScale[2]), static_cast<std::uint32_t>(m_nScale[3]));
    QDialog::accept();
}

bool RunFontScaleDialog(shapekit::CShapeManager& shapes, QWidget* parent) {
    CFontScaleDialog d(shapes, parent);
    return d.exec() == QDialog::Accepted;
}

bool QtExportRunner::DoModal(CFileExportDialog& dlg, const std::string& folder) {
    // The title is converted from GBK; the folder is the starting directory.
    QFileDialog fd(parent_, Q(dlg.Title()), QString::fromStdString(folder));
    fd.setAcceptMode(QFileDialog::AcceptSave);
    fd.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (const auto& t : dlg.Types()) filters << Q(t.label);
    fd.setNameFilters(filters);
    // The type at m_nIndex is preselected only when the list has that many entries.
    if (dlg.m_nIndex < filters.size()) fd.selectNameFilter(filters[dlg.m_nIndex]);
    fd.selectFile(QString::fromStdString(dlg.FileName()));
    // On a change of type, the current name goes to dlg, and OnTypeChange returns the name to show
    // for the new type's index.
    QObject::connect(&fd, &QFileDialog::filterSelected, &fd, [&](const QString& f) {
        const int index = static_cast<int>(filters.indexOf(f));
        const QStringList chosen = fd.selectedFiles();
        dlg.SetFileName(chosen.isEmpty() ? std::string() : chosen.front().toStdString());
        fd.selectFile(QString::fromStdString(dlg.OnTypeChange(index)));
    });
    // The dialog's own question about an existing file answers yes to a plain "y": VARLW asks its
    // own, which keeps the file by default.
    fd.setOption(QFileDialog::DontConfirmOverwrite);
    // Cancel or no file gives false and a new name gives true; for an existing file, Yes gives
    // true, No reopens the dialog on that name, and any other answer gives false.
    for (;;) {
        if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return false;
        const QString chosen = fd.selectedFiles().front();
        dlg.SetFileName(chosen.toStdString());
        if (!QFileInfo::exists(chosen)) return true;
        switch (platform::ask_replace_file(parent_, Q(dlg.Title()), chosen)) {
        case platform::ModalUi::Choice::Yes: return true;
        case platform::ModalUi::Choice::No: fd.selectFile(chosen); break;
        default: return false;
        }
    }
}

CCommandView::CCommandView(QWidget* parent) : framework::View(parent) { setFocusPolicy(Qt::StrongFocus); }

void CCommandView::on_draw(platform::DeviceContext& dc) {
    dc.fill_rect({0, 0, width(), height()}, platform::rgb(255, 255, 255));
    dc.set_font(platform::make_font(gbk("宋体"), 15));
    dc.set_text_colour(0);
    dc.set_background_mode(platform::BackgroundMode::Transparent);
    const char* banner[] = {"VARL drawing commands", "pan  zoom  zoomin  zoomout  zoomall  zoomedge", "open  save"};
    // The banner lines sit at y 6, 26 and 46.
    for (int i = 0; i < 3; ++i) dc.text_out(6, 6 + i * CEditLine::kLineHeight, banner[i]);
    dc.text_out(0, (m_line.CurLine() - 1) * CEditLine::kLineHeight + 6 + CEditLine::kLineHeight, m_line.Shown());
}

void CCommandView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace) {
        m_line.BackSpace();
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        return;
    } else {
        // Keys with no text, such as arrows, or text that cannot be converted, go to the base
        // view; of the converted bytes, those below 32 are dropped, while bytes of 0x80 and above
        // are added one by one for CEditLine to pair.
        const std::string bytes = try_utf8_to_gbk(e->text().toStdString()).value_or(std::string());
        if (bytes.empty()) return framework::View::keyPressEvent(e);
        for (char c : bytes)
            if (static_cast<unsigned char>(c) >= 32) m_line.AppendChar(c);
    }
    update();
}

}  // namespace varl::sketchkit
