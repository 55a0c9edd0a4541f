#include "frontend/framework/desktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>

#include "common/gbk.h"

namespace varl::framework {

void set_clipboard_text(std::string_view gbk_text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(gbk_to_utf8(gbk_text)));
}

std::string clipboard_text() {
    std::string out;
    // One character at a time, so that one that GBK cannot hold costs only itself.
    const QString text = QGuiApplication::clipboard()->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        out += try_utf8_to_gbk(text.mid(i, n).toStdString()).value_or("?");
        i += n - 1;
    }
    return out;
}

QCursor make_cursor(const QImage& picture, int hot_x, int hot_y) {
    return QCursor(QPixmap::fromImage(picture), hot_x, hot_y);
}

}  // namespace varl::framework
