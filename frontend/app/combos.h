// The toolbar's drop-down lists: the chapters of the data file, the project's data files and the
// font faces. Every line shows an 18-pixel picture at the left and its text; the data-file list
// shortens a path that does not fit by leaving out its middle, the face list draws each name in
// its own face. The lists hear the user's choice only (framework::ToolCombo), so what the frame
// does to them in answer never comes back as another choice.
#pragma once

#include <QImage>
#include <QStyledItemDelegate>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frontend/framework/frame.h"

namespace varl::app {

inline constexpr int kChapterCount = 13;
// The chapter headings of the data file in order (UTF-8); line i carries the item data i.
extern const std::array<const char*, kChapterCount> kChapterTitles;

// A path shown in a box too narrow for it: the text up to the first separator at or after the
// fifth character, then " ...", then the last folder and the file name ("/home/ .../data/a.dat").
// The whole path when `fits` takes it.
QString elided_path(const QString& path, const std::function<bool(const QString&)>& fits);

// The position at which a face name (GBK) enters a list of names kept as the face list keeps
// them: names beginning with a double-byte character first, each group in the order of the GBK
// bytes without regard to ASCII letter case; a name equal to one listed goes before it.
std::size_t face_position(const std::vector<std::string>& listed_gbk, const std::string& name_gbk);
// The names in list order after entering them one by one in the given order.
std::vector<std::string> ordered_faces(const std::vector<std::string>& names_gbk);

// How a line is drawn: a picture, then the text (a path shortened to fit, or a face name in its
// own face).
class LineDelegate : public QStyledItemDelegate {
  public:
    enum Mode { Plain, Path, Face };
    LineDelegate(Mode mode, QImage picture, int line_height, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The text as a line `width` pixels wide shows it with `metrics`.
    QString shown_text(const QString& text, int width, const QFontMetrics& metrics) const;
    const QImage& picture() const { return picture_; }
    Mode mode() const { return mode_; }

  private:
    Mode mode_;
    QImage picture_;
    int line_height_;
};

// A drop-down list of the toolbar whose lines and closed box are drawn by a LineDelegate.
class LineCombo : public framework::ToolCombo {
  public:
    LineCombo(LineDelegate::Mode mode, QImage picture, int width, int dropped_width, int line_height,
              QWidget* parent = nullptr);
    LineDelegate* delegate() const { return delegate_; }
    // The text the closed box shows for the current line.
    QString shown_text() const;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void showPopup() override;

  private:
    LineDelegate* delegate_;
    int dropped_width_;
};

}  // namespace varl::app
