// The dialogs of the drawing document: the font-scale dialog (the four kinds of text of a
// drawing enlarged or shrunk separately, in per cent) and the export dialog's window (a save
// dialog whose type list keeps the name's extension in step). Also the command view, a window
// over the line editor, which no window of VARLW opens.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QTableWidget>
#include <array>

#include "frontend/framework/documents.h"
#include "frontend/shapekit/shape_manager.h"
#include "frontend/sketchkit/command_line.h"
#include "frontend/sketchkit/export_dialog.h"

namespace varl::sketchkit {

class CFontScaleDialog : public QDialog {
  public:
    // The scales offered, per cent.
    static constexpr std::array<int, 12> kScales = {10, 25, 50, 75, 100, 125, 150, 200, 250, 300, 400, 500};

    explicit CFontScaleDialog(shapekit::CShapeManager& shapes, QWidget* parent = nullptr);

    // The row (0 texts, 1 integers, 2 reals, 3 labels) whose scale the list box shows.
    void SelectRow(int row);
    int CurrentRow() const { return m_nCurRow; }
    // The list box's choice for the current row.
    void ChooseScale(int combo_index);
    int Scale(int row) const { return m_nScale.at(static_cast<std::size_t>(row)); }
    QComboBox* Combo() const { return m_combo; }
    QTableWidget* List() const { return m_list; }
    // OK: the four scales go into the entity list.
    void accept() override;

  private:
    void ShowRowScale(int row);

    shapekit::CShapeManager& m_shapes;
    int m_nCurRow = 0;
    std::array<int, 4> m_nScale{};  // texts, integers, reals, labels
    QTableWidget* m_list;
    QComboBox* m_combo;
};

// Runs the font-scale dialog on `shapes`; true on OK.
bool RunFontScaleDialog(shapekit::CShapeManager& shapes, QWidget* parent);

// The export dialog as a file dialog of the window system.
class QtExportRunner : public ExportRunner {
  public:
    explicit QtExportRunner(QWidget* parent = nullptr) : parent_(parent) {}
    bool DoModal(CFileExportDialog& dlg, const std::string& folder) override;

  private:
    QWidget* parent_;
};

// The command view: three banner lines and the prompt with what is typed; Enter and Esc do
// nothing (the view is not connected to the translator).
class CCommandView : public framework::View {
  public:
    explicit CCommandView(QWidget* parent = nullptr);
    const CEditLine& Line() const { return m_line; }

  protected:
    void on_draw(platform::DeviceContext& dc) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    CEditLine m_line;
};

}  // namespace varl::sketchkit
