#include "frontend/platform/face_metrics.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <map>
#include <mutex>

#include "frontend/platform/fonts.h"

namespace varl::platform {

namespace {

// A pixel size large enough that hinting and pixel rounding do not matter.
constexpr int kMeasureCell = 2000;

// The file of the table whose regular face is `family`.
std::string file_of_family(const QString& family) {
    for (const std::string& path : font_files()) {
        QRawFont raw(QString::fromStdString(path), 12);
        if (raw.isValid() && raw.familyName() == family && raw.style() == QFont::StyleNormal &&
            raw.weight() < QFont::DemiBold)
            return path.substr(path.find_last_of('/') + 1);
    }
    return {};
}

FaceMetrics measure(const Font& f) {
    QFont q = qfont_for(f);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::StyleStrategy(q.styleStrategy() | QFont::ForceOutline));
    const QFontMetricsF fm(q);
    const double em = q.pixelSize();
    const double baseline = fm.tightBoundingRect(QStringLiteral("x")).bottom();
    FaceMetrics m;
    m.file = file_of_family(q.family());
    m.cad_file = cad_font_file(q.family().toStdString());
    m.cap = (baseline - fm.tightBoundingRect(QStringLiteral("X")).top()) / em;
    m.descender = (fm.tightBoundingRect(QStringLiteral("p")).bottom() - baseline) / em;
    m.cell = (fm.ascent() + fm.descent()) / em;
    m.x_advance = fm.horizontalAdvance(QChar('x')) / em;
    return m;
}

}  // namespace

FaceMetrics face_metrics(const std::string& face_gbk, int charset) {
    static std::mutex lock;
    static std::map<std::string, FaceMetrics> known;
    const std::string family = font_family(face_gbk, charset);
    std::lock_guard<std::mutex> hold(lock);
    auto it = known.find(family);
    if (it != known.end()) return it->second;
    return known[family] = measure(make_font(face_gbk, kMeasureCell, 0, 0, 400, charset));
}

}  // namespace varl::platform
