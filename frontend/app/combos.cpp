#include "frontend/app/combos.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>
#include <algorithm>


namespace varl::app {

const std::array<const char*, kChapterCount> kChapterTitles = {
    "第一章 控制变量",     "第二章 材料特性",           "第三章 单元信息",
    "第四章 节点信息",     "第五章 截面几何尺寸",       "第六章 支座信息",
    "第七章 温度场、收缩和徐变信息", "第八章 预应力钢束信息",     "第九章 施工及运营阶段信息",
    "第十章 运营阶段荷载信息", "第十一章 动力计算信息", "第十二章 截面验算及估筋信息",
    "第十三章 输入数据文件结束信息",
};

namespace {

// Where the shortened path keeps its head: the first separator at or after this character.
constexpr int kElideHead = 4;
constexpr const char* kElision = " ...";
// The picture column of a line and the text's distance from the line's left edge.
constexpr int kPictureColumn = 18;
constexpr QRgb kDisabledText = 0x7D7D7D;

bool double_byte_start(const std::string& s) { return !s.empty() && static_cast<unsigned char>(s[0]) >= 0x80; }

// The GBK bytes compared without regard to ASCII letter case: <0, 0 or >0.
int compare_nocase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto low = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        const int d = low(static_cast<unsigned char>(a[i])) - low(static_cast<unsigned char>(b[i]));
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

QString elided_path(const QString& path, const std::function<bool(const QString&)>& fits) {
    if (fits(path)) return path;
    auto is_separator = [](QChar c) { return c == '/' || c == '\\'; };
    int head = -1;
    for (int i = kElideHead; i < path.size(); ++i)
        if (is_separator(path[i])) {
            head = i;
            break;
        }
    int seen = 0, tail = -1;
    for (int i = path.size() - 1; i >= 0; --i)
        if (is_separator(path[i]) && ++seen == 2) {
            tail = i;
            break;
        }
    const QChar sep = head >= 0 ? path[head] : tail >= 0 ? path[tail] : QChar('/');
    const QString start = head >= 0 ? path.left(head) : QString();
    const QString end = tail >= 0 && tail > head ? path.mid(tail) : path.mid(path.lastIndexOf(sep));
    return start + sep + QString::fromLatin1(kElision) + end;
}

std::size_t face_position(const std::vector<std::string>& listed, const std::string& name) {
    const bool wide = double_byte_start(name);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const bool entry_wide = double_byte_start(listed[i]);
        if (wide && (!entry_wide || compare_nocase(name, listed[i]) <= 0)) return i;
        if (!wide && !entry_wide && compare_nocase(name, listed[i]) <= 0) return i;
    }
    return listed.size();
}

std::vector<std::string> ordered_faces(const std::vector<std::string>& names) {
    std::vector<std::string> list;
    for (const std::string& n : names) list.insert(list.begin() + static_cast<long>(face_position(list, n)), n);
    return list;
}

// ---- LineDelegate ----

LineDelegate::LineDelegate(Mode mode, QImage picture, int line_height, QObject* parent)
    : QStyledItemDelegate(parent), mode_(mode), picture_(std::move(picture)), line_height_(line_height) {}

QString LineDelegate::shown_text(const QString& text, int width, const QFontMetrics& metrics) const {
    if (mode_ != Path) return text;
    return elided_path(text, [&](const QString& t) { return metrics.horizontalAdvance(t) + kPictureColumn <= width; });
}

QSize LineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    return {s.width() + kPictureColumn, line_height_};
}

void LineDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    const QRect line = option.rect;
    const QRect text_area = line.adjusted(kPictureColumn, 0, 0, 0);
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    if (selected)
        p->fillRect(text_area, option.palette.highlight());
    else if (enabled)
        p->fillRect(text_area, option.palette.base());
    QFont font = option.font;
    QString text = index.data(Qt::DisplayRole).toString();
    if (mode_ == Face) {
        // A leading '@' marks a vertical face: it stays in the text, not in the face. Each line
        // names a family of the font database and is drawn in it.
        font.setFamily(text.startsWith('@') ? text.mid(1) : text);
    }
    p->save();
    p->setFont(font);
    p->setPen(!enabled ? QColor(kDisabledText) : selected ? QColor(Qt::white) : QColor(Qt::black));
    p->drawText(text_area.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                shown_text(text, line.width(), QFontMetrics(font)));
    p->restore();
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.rect = text_area;
        focus.state = option.state;
        focus.backgroundColor = option.palette.highlight().color();
        if (option.widget) option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, option.widget);
    }
    const int y = line.top() + (line.height() - picture_.height()) / 2;
    p->drawImage(line.left(), y, picture_);
}

// ---- LineCombo ----

LineCombo::LineCombo(LineDelegate::Mode mode, QImage picture, int width, int dropped_width, int line_height,
                     QWidget* parent)
    : framework::ToolCombo(parent), dropped_width_(dropped_width) {
    delegate_ = new LineDelegate(mode, std::move(picture), line_height, this);
    setItemDelegate(delegate_);
    setFixedWidth(width);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

QString LineCombo::shown_text() const {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    return delegate_->shown_text(currentText(), field.width(), fontMetrics());
}

void LineCombo::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText = currentIndex() >= 0 ? shown_text() : QString();
    opt.currentIcon = currentIndex() >= 0 ? QIcon(QPixmap::fromImage(delegate_->picture())) : QIcon();
    opt.iconSize = delegate_->picture().size();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void LineCombo::showPopup() {
    view()->setMinimumWidth(dropped_width_);
    framework::ToolCombo::showPopup();
}

}  // namespace varl::app
