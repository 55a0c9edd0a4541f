#include "frontend/sketchkit/message_view.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <algorithm>

#include "common/gbk.h"
#include "frontend/platform/painter_dc.h"

namespace varl::sketchkit {

CMessageView::CMessageView(QWidget* parent) : CEditScrollView(parent) {
    m_font = platform::make_font(gbk("宋体"), 14, 0, 0, 400, 134);
    platform::ImageDc measure(8, 8);
    measure.set_font(m_font);
    m_colWidth = std::max(1, measure.text_extent("A").cx);
    m_unitSize = {m_colWidth, kLineHeight};
    setCursor(Qt::IBeamCursor);
}

int CMessageView::VisibleLines() const { return std::max(1, ClientSize().cy / kLineHeight); }

void CMessageView::CalcScrollSize() {
    int widest = 0;
    for (int i = 0; i < m_text.GetLineCount(); ++i) widest = std::max(widest, static_cast<int>(m_text.GetLine(i).size()));
    SetScrollSizes({widest, m_text.OffsetToLine(m_shown) + 1});
}

void CMessageView::ScrollToEnd() {
    const int last = m_text.GetLineCount() - 1;
    m_firstLine = std::max(0, last - VisibleLines() + 1);
    SetVertThumb(m_firstLine);
}

int CMessageView::OnShowMessage(const std::string& text, int lparam) {
    const int before = m_text.GetLength();
    const int dropped = before + static_cast<int>(text.size());
    m_text.Append(text);
    // What was dropped from the top moves every offset back.
    const int shift = dropped - m_text.GetLength();
    auto moved = [&](int o) { return std::max(0, o - shift); };
    m_selStart = moved(m_selStart), m_selEnd = moved(m_selEnd), m_anchor = moved(m_anchor);
    if (lparam != 1) {
        m_shown = std::min(moved(m_shown), m_text.GetLength());
        return 0;
    }
    m_shown = m_text.GetLength();
    CalcScrollSize();
    ScrollToEnd();
    update();
    return 0;
}

std::int64_t CMessageView::on_message(framework::Message m, const framework::MessageData& data) {
    if (m == framework::Message::ShowMessage) return OnShowMessage(data.text, static_cast<int>(data.l));
    return 0;
}

void CMessageView::SetSelection(int start, int end) {
    m_selStart = std::clamp(std::min(start, end), 0, m_text.GetLength());
    m_selEnd = std::clamp(std::max(start, end), 0, m_text.GetLength());
    update();
}

void CMessageView::OnEditCopy() {
    if (m_selStart >= m_selEnd) return;
    const std::string bytes = m_text.Range(m_selStart, m_selEnd);
    const std::string utf8 = try_gbk_to_utf8(bytes).value_or(bytes);
    QApplication::clipboard()->setText(QString::fromStdString(utf8));
}

bool CMessageView::on_command(int id) {
    if (id == kCmdCopy) return OnEditCopy(), true;
    if (id == kCmdSelectAll) return OnSelectAll(), true;
    return false;
}

bool CMessageView::on_update_command(int id, framework::CommandState& state) {
    if (id != kCmdCopy) return false;
    state.enabled = m_selStart < m_selEnd;
    return true;
}

void CMessageView::OnSize(int, int) { CalcScrollSize(); }

void CMessageView::OnVScroll(scribeview::ScrollAction action, int pos) {
    const int last = std::max(0, m_text.GetLineCount() - 1);
    switch (action) {
        case scribeview::ScrollAction::LineUp: m_firstLine = std::max(0, m_firstLine - 1); break;
        case scribeview::ScrollAction::LineDown: m_firstLine = std::min(last, m_firstLine + 1); break;
        case scribeview::ScrollAction::Thumb: m_firstLine = std::clamp(pos, 0, last); break;
        default: return;
    }
    SetVertThumb(m_firstLine);
    update();
}

int CMessageView::OffsetAt(int x, int y) const {
    const int line = std::clamp(m_firstLine + y / kLineHeight, 0, std::max(0, m_text.GetLineCount() - 1));
    if (m_text.GetLineCount() == 0) return 0;
    const std::string s = m_text.GetLine(line);
    const int col = std::max(0, (x + m_colWidth / 2) / m_colWidth);
    int i = 0;
    while (i < static_cast<int>(s.size()) && i < col) {
        const int w = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) >= 0x81 ? 2 : 1;
        if (i + w > col) break;
        i += w;
    }
    return m_text.GetLineOffset(line) + i;
}

void CMessageView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_selecting = true;
    m_anchor = OffsetAt(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
    SetSelection(m_anchor, m_anchor);
}

void CMessageView::mouseMoveEvent(QMouseEvent* e) {
    if (!m_selecting) return;
    SetSelection(m_anchor, OffsetAt(static_cast<int>(e->position().x()), static_cast<int>(e->position().y())));
}

void CMessageView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_selecting = false;
}

void CMessageView::on_draw(platform::DeviceContext& dc) {
    const platform::Size c = ClientSize();
    dc.fill_rect({0, 0, c.cx, c.cy}, platform::rgb(255, 255, 255));
    if (m_shown == 0) return;
    dc.set_font(m_font);
    dc.set_background_mode(platform::BackgroundMode::Opaque);
    const int last = m_text.OffsetToLine(std::max(0, m_shown - 1));
    for (int line = m_firstLine, y = 0; line <= last && y < c.cy; ++line, y += kLineHeight) {
        const int start = m_text.GetLineOffset(line);
        const std::string s = m_text.GetLine(line);
        // Runs of one colour: before, inside and after the selection.
        const int a = std::clamp(m_selStart - start, 0, static_cast<int>(s.size()));
        const int b = std::clamp(m_selEnd - start, 0, static_cast<int>(s.size()));
        int x = 0;
        const std::pair<int, int> runs[] = {{0, a}, {a, b}, {b, static_cast<int>(s.size())}};
        for (int r = 0; r < 3; ++r) {
            const auto [from, to] = runs[r];
            if (from >= to) continue;
            const bool selected = r == 1;
            dc.set_text_colour(selected ? platform::rgb(255, 255, 255) : 0);
            dc.set_background_colour(selected ? 0 : platform::rgb(255, 255, 255));
            const std::string part = s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
            x += dc.tabbed_text_out(x, y, part, {CMSGString::kTabSize * m_colWidth}, 0).cx;
        }
    }
}

}  // namespace varl::sketchkit
