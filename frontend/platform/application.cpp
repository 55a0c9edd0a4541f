#include "frontend/platform/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "frontend/platform/fonts.h"

namespace varl::platform {

namespace {

// Qt's translation of its own texts for Simplified Chinese (Debian: qt6-translations-l10n).
constexpr const char* kQtTranslation = "qtbase_zh_CN";

}  // namespace

std::vector<std::string> prepare_application() {
    static std::vector<std::string> failed;
    static bool prepared = false;
    if (prepared) return failed;
    prepared = true;
    failed = load_fonts();
    QApplication::setFont(chrome_font());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromLatin1(kQtTranslation), folder))
        QCoreApplication::installTranslator(translator);
    else
        failed.push_back((folder + "/" + kQtTranslation + ".qm").toStdString());
    return failed;
}

}  // namespace varl::platform
